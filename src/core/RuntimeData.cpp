/*
 * Defaults RuntimeData's construction and destruction with its referenced view types included.
 */
#include "core/RuntimeData.h"

#include "core/CharacterView.h"
#include "obstacles/ResultView.h"

namespace Pellwick {

RuntimeData::RuntimeData() = default;
RuntimeData::~RuntimeData() = default;

}  // namespace Pellwick
