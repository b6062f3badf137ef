#pragma once
// The UI's scripted-session commands: `click T`, `down T`, `up T` and
// `set T VALUE`, the op:Type.Operation target form and `expect text`. A
// scripted click goes through the same pointer path as a mouse, at the
// widget's centre; it fails when the widget is hidden, not interactable or
// covered. `down` holds a pointer on the widget until `up` lets it go.
namespace bw {

// Lets go of the pointers `down` holds, without releasing them on any
// widget (the scene they pressed is gone, or a new UI starts).
void ForgetScriptedPointers();

}  // namespace bw
