#include "app/DrawEveryNth.h"

namespace Pellwick {

void DrawEveryNth::Render() {
    if (++frame_ % n_ == 0) renderer_.Render();
}

}  // namespace Pellwick
