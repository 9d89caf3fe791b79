/*
 * Counts its calls and passes on each Nth one: with N = 3, calls 3, 6 and 9.
 */
#include "app/DrawEveryNth.h"

namespace Pellwick {

void DrawEveryNth::Render() {
    if (++_frame % _n == 0) _renderer.Render();
}

}  // namespace Pellwick
