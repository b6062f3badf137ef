// The consent prompt of the start-up scene and the ads test start screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "flow/splash_screen.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/partners/analytics_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toggle.h"
#include "services/analytics_initialization.h"
#include "services/hyper_link_handler.h"
#include "services/splash.h"
#include "services/user_consent.h"
#include "tests/services/ads_test.h"

namespace bw::test {
namespace {

// Runs the consent prompt through whole start-ups, and checks the link handler and the ads test
// start screen on scenes of their own. StartUp boots, builds the ads objects, then a splash and a
// prompt, and ends after the prompt's first frame, when it has either opened or let loading begin.
// Calling it again inside one test plays the next start, because stored preferences survive in the
// shared data folder. The splash's and the prompt's first children show which way a start went.
class ConsentTest : public AdsTest {
 protected:
  // A start-up scene in code: ads, splash, and the prompt with its panel.
  void StartUp() {
    Boot();
    BuildAds();
    splash_ = MakeWith<SplashScreen>("Splash");
    SceneObject::Create("Loading", splash_->sceneObject())->SetActive(false);
    SceneObject* consent = SceneObject::Create("Consent");
    // Held inactive while it is put together, so that activation finds the canvas and the panel
    // child already in place.
    consent->SetActive(false);
    // Starts disabled so that a test can tell the prompt itself switched the canvas on.
    consent->Attach<Canvas>()->setEnabled(false);
    consent_ = consent->Attach<UserConsent>();
    SceneObject::Create("Prompt", consent)->SetActive(false);
    consent->SetActive(true);
    engine().Frame(kFrame);  // the prompt's first frame
  }
  // Found by position: the panel has to stay the first child of the consent object, as the loading
  // object must under the splash.
  SceneObject* Prompt() { return consent_->sceneObject()->child(0); }
  bool LoadingStarted() { return splash_->sceneObject()->child(0)->ownActive(); }

  SplashScreen* splash_ = nullptr;
  UserConsent* consent_ = nullptr;
};

TEST_F(ConsentTest, AcceptingStoresTheAnswerAndTheNextStartSkipsThePrompt) {
  StartUp();
  EXPECT_TRUE(consent_->FindComponent<Canvas>()->enabled());
  ASSERT_TRUE(Prompt()->ownActive());
  EXPECT_FALSE(LoadingStarted());
  consent_->Ok();
  EXPECT_EQ(Prefs::ReadInt("isUserConsent"), 1);
  // This second key is 1 after either answer; only isUserConsent tells the answers apart.
  EXPECT_EQ(Prefs::ReadInt("UserConsent"), 1);
  EXPECT_TRUE(PluginsInitialization::isConsent);
  EXPECT_EQ(CountLog("Init Called"), 2);  // once for the answer, once for the step
  EXPECT_FALSE(consent_->sceneObject()->ownActive());
  EXPECT_TRUE(LoadingStarted());
  RunFor(1.0);
  EXPECT_EQ(CountLog("Init Success"), 1);  // one load sequence all the same

  StartUp();  // the next start, same data folder
  EXPECT_FALSE(consent_->sceneObject()->ownActive());
  // The stored 1 is enough: the panel stays closed and loading has begun by the end of the first
  // frame.
  EXPECT_FALSE(Prompt()->ownActive());
  EXPECT_TRUE(LoadingStarted());
  EXPECT_EQ(CountLog("Init Called"), 1);
}

TEST_F(ConsentTest, DecliningStartsTheGameAllTheSameAndAsksAgainNextTime) {
  StartUp();
  consent_->No();
  EXPECT_EQ(Prefs::ReadInt("isUserConsent"), 0);
  // A stored 0 could read the same as a missing key, so its presence is checked separately.
  EXPECT_TRUE(Prefs::HasKey("isUserConsent"));
  EXPECT_EQ(Prefs::ReadInt("UserConsent"), 1);
  EXPECT_EQ(CountLog("Init Called"), 1);
  EXPECT_TRUE(LoadingStarted());
  RunFor(1.0);
  EXPECT_TRUE(ads_->InitSucceded);

  StartUp();
  // The key exists by now, so it is its value of 0, not its absence, that brings the prompt back.
  EXPECT_TRUE(Prompt()->ownActive());
  EXPECT_FALSE(LoadingStarted());
}

// The answer counts: after "No" the ads kit hears that the player did not
// consent and asks for non-personalised ads, and no analytics event is
// written, also at the next start; after "OK" both go ahead.
TEST_F(ConsentTest, TheAnswerDecidesPersonalisedAdsAndAnalytics) {
  // The order matters because both cases share a data folder. Refusal leaves 0 stored and no event
  // written, so the second start still prompts and finds no events. The other way round, the
  // stored 1 would skip the prompt and the event already on file would break the refusal case.
  const struct {
    const char* answer;
    bool yes;
  } cases[] = {{"No", false}, {"OK", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    AnalyticsInitialization::analyticsInitialized = false;
    StartUp();
    MakeWith<AnalyticsInitialization>("Analytics");
    // The check reports before the answer is given, so a refusal has to hold back a kit that is
    // already available.
    engine().Frame(kFrame);  // the analytics check reports back
    if (c.yes) consent_->Ok();
    else consent_->No();
    RunFor(1.0);
    EXPECT_EQ(ads::Mediation::userConsent(), c.yes);
    EXPECT_EQ(AdsManagerWrapper::Request().nonPersonalizedAds, !c.yes);
    EXPECT_EQ(analytics::collectionEnabled(), c.yes);
    AnalyticsInitialization::LogEvent("KelvarroLevel1Started");
    std::ifstream events(analytics::EventFilePath());
    std::string line;
    // Reading one line succeeds only if some event was written; a missing file counts as none.
    EXPECT_EQ(static_cast<bool>(std::getline(events, line)), c.yes);
  }
}

TEST_F(ConsentTest, PrivacyPolicyOpensTheConfiguredLinkAndKeepsThePrompt) {
  StartUp();
  consent_->PrivacyPolicy();
  EXPECT_TRUE(Log::Contains("OpenLink: https://fixture.example/privacy"));
  EXPECT_TRUE(Prompt()->ownActive());
  // Reading the policy is not an answer, so nothing may be stored yet.
  EXPECT_FALSE(Prefs::HasKey("isUserConsent"));
}

TEST_F(ConsentTest, AnUnsafePolicyLinkIsRefused) {
  StartUp();
  consent_->policy = "file:///etc/passwd";
  consent_->PrivacyPolicy();
  // Neither opened nor silently ignored: the refusal has to leave its own line in the log.
  EXPECT_FALSE(Log::Contains("OpenLink: file:"));
  EXPECT_TRUE(Log::Contains("refused to open link"));
}

TEST_F(ConsentTest, NamedLinksOpenTheirOwnTargetOnlyWhileShown) {
  Boot();
  auto* links = MakeWith<HyperLinkHandler>("Terms");
  // Two entries share a name on purpose: the first match wins and the second link must not open as
  // well.
  links->links = {{"terms", "https://fixture.example/terms"}, {"terms", "https://fixture.example/second"},
                  {"cookies", "https://fixture.example/cookies"}};
  links->OnLinkClicked("terms");
  EXPECT_TRUE(Log::Contains("Click on the terms"));
  EXPECT_TRUE(Log::Contains("OpenLink: https://fixture.example/terms"));
  EXPECT_FALSE(Log::Contains("fixture.example/second"));
  links->OnLinkClicked("Terms");  // names match exactly
  EXPECT_EQ(CountLog("OpenLink:"), 1);
  links->sceneObject()->SetActive(false);
  links->OnLinkClicked("cookies");
  // The name does match this time, so the count stays at one only because the handler's object is
  // hidden.
  EXPECT_EQ(CountLog("OpenLink:"), 1);
}

// The ads test start screen: its wait comes from a text field.
TEST_F(ConsentTest, TestStartScreenLoadsTheSampleAfterTheTypedWait) {
  // A valid number is used as typed, while text that is no number and a negative number both fall
  // back to 3 seconds.
  const struct {
    const char* typed;
    float wait;
  } cases[] = {{"0.5", 0.5f}, {"abc", 3.0f}, {"-2", 3.0f}, {"", 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Boot();
    SceneObject* screen = SceneObject::Create("Splash");
    screen->SetActive(false);
    auto* field = MakeWith<TextField>("Wait", screen);
    auto* button = MakeWith<Button>("Init", screen);
    auto* toggle = MakeWith<Toggle>("Consent", screen);
    auto* splash = screen->Attach<Splash>();
    splash->waitTimeField = field;
    splash->initButton = button;
    splash->UserConsentToggle = toggle;
    // Activated only after the three controls are assigned, since the screen fills in the field
    // and later locks the button and the toggle.
    screen->SetActive(true);
    engine().Frame(kFrame);
    EXPECT_EQ(field->text, "3");
    field->SetText(c.typed);
    splash->InitializeButtonPressed();
    EXPECT_FLOAT_EQ(splash->waitTime(), c.wait);
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(toggle->interactable);
    // Brackets the wait from both sides: for 0.5 the boot scene is still active at 0.45 s and the
    // sample has replaced it by 0.55 s.
    RunFor(c.wait - 0.05);
    EXPECT_EQ(SceneLoader::activeSceneName(), "boot");
    RunFor(0.1);
    EXPECT_EQ(SceneLoader::activeSceneName(), "MediationSample");
  }
}

}  // namespace
}  // namespace bw::test
