// The consent prompt of the start-up scene and the ads test start screen.
#include <gtest/gtest.h>

#include "flow/splash_screen.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "services/hyper_link_handler.h"
#include "services/splash.h"
#include "services/user_consent.h"
#include "tests/services/ads_test.h"

namespace bw::test {
namespace {

class ConsentTest : public AdsTest {
 protected:
  // A start-up scene in code: ads, splash, and the prompt with its panel.
  void StartUp() {
    Boot();
    BuildAds();
    splash_ = MakeWith<SplashScreen>("Splash");
    GameObject::Create("Loading", splash_->gameObject())->SetActive(false);
    GameObject* consent = GameObject::Create("Consent");
    consent->SetActive(false);
    consent->AddComponent<Canvas>()->setEnabled(false);
    consent_ = consent->AddComponent<UserConsent>();
    GameObject::Create("Prompt", consent)->SetActive(false);
    consent->SetActive(true);
    engine().Frame(kFrame);  // the prompt's first frame
  }
  GameObject* Prompt() { return consent_->gameObject()->child(0); }
  bool LoadingStarted() { return splash_->gameObject()->child(0)->activeSelf(); }

  SplashScreen* splash_ = nullptr;
  UserConsent* consent_ = nullptr;
};

TEST_F(ConsentTest, AcceptingStoresTheAnswerAndTheNextStartSkipsThePrompt) {
  StartUp();
  EXPECT_TRUE(consent_->GetComponent<Canvas>()->enabled());
  ASSERT_TRUE(Prompt()->activeSelf());
  EXPECT_FALSE(LoadingStarted());
  consent_->Ok();
  EXPECT_EQ(Prefs::GetInt("isUserConsent"), 1);
  EXPECT_EQ(Prefs::GetInt("UserConsent"), 1);
  EXPECT_TRUE(PluginsInitialization::isConsent);
  EXPECT_EQ(CountLog("Init Called"), 2);  // once for the answer, once for the step
  EXPECT_FALSE(consent_->gameObject()->activeSelf());
  EXPECT_TRUE(LoadingStarted());
  RunFor(1.0);
  EXPECT_EQ(CountLog("Init Success"), 1);  // one load sequence all the same

  StartUp();  // the next start, same data folder
  EXPECT_FALSE(consent_->gameObject()->activeSelf());
  EXPECT_FALSE(Prompt()->activeSelf());
  EXPECT_TRUE(LoadingStarted());
  EXPECT_EQ(CountLog("Init Called"), 1);
}

TEST_F(ConsentTest, DecliningStartsTheGameAllTheSameAndAsksAgainNextTime) {
  StartUp();
  consent_->No();
  EXPECT_EQ(Prefs::GetInt("isUserConsent"), 0);
  EXPECT_TRUE(Prefs::HasKey("isUserConsent"));
  EXPECT_EQ(Prefs::GetInt("UserConsent"), 1);
  EXPECT_EQ(CountLog("Init Called"), 1);
  EXPECT_TRUE(LoadingStarted());
  RunFor(1.0);
  EXPECT_TRUE(ads_->InitSucceded);

  StartUp();
  EXPECT_TRUE(Prompt()->activeSelf());
  EXPECT_FALSE(LoadingStarted());
}

TEST_F(ConsentTest, PrivacyPolicyOpensTheConfiguredLinkAndKeepsThePrompt) {
  StartUp();
  consent_->PrivacyPolicy();
  EXPECT_TRUE(Log::Contains("OpenURL: https://fixture.example/privacy"));
  EXPECT_TRUE(Prompt()->activeSelf());
  EXPECT_FALSE(Prefs::HasKey("isUserConsent"));
}

TEST_F(ConsentTest, AnUnsafePolicyLinkIsRefused) {
  StartUp();
  consent_->policy = "file:///etc/passwd";
  consent_->PrivacyPolicy();
  EXPECT_FALSE(Log::Contains("OpenURL: file:"));
  EXPECT_TRUE(Log::Contains("refused to open link"));
}

TEST_F(ConsentTest, NamedLinksOpenTheirOwnTargetOnlyWhileShown) {
  Boot();
  auto* links = MakeWith<HyperLinkHandler>("Terms");
  links->links = {{"terms", "https://fixture.example/terms"}, {"terms", "https://fixture.example/second"},
                  {"cookies", "https://fixture.example/cookies"}};
  links->OnLinkClicked("terms");
  EXPECT_TRUE(Log::Contains("Click on the terms"));
  EXPECT_TRUE(Log::Contains("OpenURL: https://fixture.example/terms"));
  EXPECT_FALSE(Log::Contains("fixture.example/second"));
  links->OnLinkClicked("Terms");  // names match exactly
  EXPECT_EQ(CountLog("OpenURL:"), 1);
  links->gameObject()->SetActive(false);
  links->OnLinkClicked("cookies");
  EXPECT_EQ(CountLog("OpenURL:"), 1);
}

// The ads test start screen: its wait comes from a text field.
TEST_F(ConsentTest, TestStartScreenLoadsTheSampleAfterTheTypedWait) {
  const struct {
    const char* typed;
    float wait;
  } cases[] = {{"0.5", 0.5f}, {"abc", 3.0f}, {"-2", 3.0f}, {"", 3.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Boot();
    GameObject* screen = GameObject::Create("Splash");
    screen->SetActive(false);
    auto* field = MakeWith<InputField>("Wait", screen);
    auto* button = MakeWith<Button>("Init", screen);
    auto* toggle = MakeWith<Toggle>("Consent", screen);
    auto* splash = screen->AddComponent<Splash>();
    splash->waitTimeField = field;
    splash->initButton = button;
    splash->UserConsentToggle = toggle;
    screen->SetActive(true);
    engine().Frame(kFrame);
    EXPECT_EQ(field->text, "3");
    field->SetText(c.typed);
    splash->InitializeButtonPressed();
    EXPECT_FLOAT_EQ(splash->waitTime(), c.wait);
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(toggle->interactable);
    RunFor(c.wait - 0.05);
    EXPECT_EQ(SceneManager::activeSceneName(), "boot");
    RunFor(0.1);
    EXPECT_EQ(SceneManager::activeSceneName(), "MediationSample");
  }
}

}  // namespace
}  // namespace bw::test
