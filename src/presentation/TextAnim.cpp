/*
 * Raises the animator's Play flag and leaves a coroutine to lower it; without an animator,
 * PlayAnim does nothing and starts no coroutine.
 */
#include "presentation/TextAnim.h"

#include "engine/Debug.h"

namespace slots {

void TextAnim::Start() {
  if (!anim) anim = GetComponent<engine::Animator>();
  engine::Debug::Log("ANIM " + (anim ? anim->ToString() : std::string()));
}

void TextAnim::PlayAnim() {
  if (!anim) return;
  anim->SetBool("Play", true);
  StartCoroutine("AnimStop", AnimStop());
}

engine::Routine TextAnim::AnimStop() {
  co_await engine::WaitForSeconds{kShowSeconds};
  if (anim) anim->SetBool("Play", false);
}

}  // namespace slots
