/*
 * Drives the highlight through parameters of the animator. ShowRewardIcon first zeroes what an
 * earlier spin set, then raises one parameter per winning line, and leaves a coroutine to end the
 * light.
 */
#include "presentation/IconAnim.h"

#include <string>

namespace slots {

void IconAnim::Start() { anim = GetComponent<engine::Animator>(); }

void IconAnim::ShowRewardIcon(std::int32_t hits, std::array<bool, 25>& lines) {
  RewardIconFloatReset();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    GetRewardIcon(static_cast<std::int32_t>(i), hits);
    lines[i] = false;  // consumed: the evaluator only ever raises flags
  }
  StartCoroutine("RewardIconAnimStop", RewardIconAnimStop());
}

void IconAnim::RewardIconFloatReset() {
  if (!anim) return;
  // The names run from L0 to L24, the same ones GetRewardIcon builds from a line index. Blend is
  // not reset here; RewardIconAnimStop returns it to 0.
  for (int i = 0; i <= 24; ++i) anim->SetFloat(std::string("L").append(std::to_string(i)), 0.0f);
  anim->SetFloat("C3", 0.0f);
  anim->SetFloat("C4", 0.0f);
  anim->SetFloat("C5", 0.0f);
}

void IconAnim::GetRewardIcon(std::int32_t lineindex, std::int32_t hits) {
  if (!anim) return;
  const std::string name = std::string("L").append(std::to_string(lineindex));
  anim->SetFloat("Blend", kBlendLit);
  anim->SetFloat(name, 1.0f);
  // The lengths add up: 4 hits raise C3 and C4, 5 hits raise C5 as well.
  switch (hits) {
    case 5:
      anim->SetFloat("C3", 1.0f);
      anim->SetFloat("C4", 1.0f);
      anim->SetFloat("C5", 1.0f);
      break;
    case 4:
      anim->SetFloat("C3", 1.0f);
      anim->SetFloat("C4", 1.0f);
      break;
    case 3:
      anim->SetFloat("C3", 1.0f);
      break;
    default:  // two-symbol wins (or no evaluation yet) carry no length parameter
      break;
  }
}

engine::Routine IconAnim::RewardIconAnimStop() {
  co_await engine::WaitForSeconds{kHighlightSeconds};
  if (!anim) co_return;
  anim->SetTrigger("Stop");
  anim->SetFloat("Blend", 0.0f);
}

}  // namespace slots
