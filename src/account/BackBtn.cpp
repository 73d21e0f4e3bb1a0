/*
 * Passes the button's call to SaveLoad::Save and ignores the result.
 */
#include "account/BackBtn.h"

#include "account/SaveLoad.h"

namespace slots {

void BackBtn::ExitAndSave() { (void)SaveLoad::Save(); }

}  // namespace slots
