#pragma once
// Blended draws keep their order only where they overlap on screen: a draw that covers none of
// the pixels of the draws between it and an earlier draw of the same kind can join that earlier
// one, and the picture stays the same to the bit. OverlapMerge places draws, in drawing order,
// into such runs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

/// A rectangle on screen (any units, the same for every rectangle compared).
struct ScreenRect {
    float x0, y0, x1, y1;

    /// Covers everything (a draw whose extent is unknown or reaches behind the camera).
    static ScreenRect Everywhere();
    /// The screen extent of the box [lo, hi] placed by `model`, seen through `viewProj`, in clip
    /// units; Everywhere() when a corner is at or behind the eye.
    static ScreenRect OfBox(const Matrix4x4& viewProj, const Matrix4x4& model, const Vector3& lo, const Vector3& hi);
    /// The screen extent of world points, as OfBox.
    static ScreenRect OfPoints(const Matrix4x4& viewProj, const Vector3* points, std::size_t count);

    /// Touching counts: a pixel on the shared edge may belong to both.
    bool Overlaps(const ScreenRect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void Include(const ScreenRect& o);
    /// Larger by `margin` on every side (room for the GPU's rounding).
    ScreenRect Grown(float margin) const { return {x0 - margin, y0 - margin, x1 + margin, y1 + margin}; }
};

class OverlapMerge {
public:
    void Clear() { runs_.clear(); }
    /// The run of the next draw, covering `rect`: the latest run for which `joins(run)` holds that no
    /// later run overlaps, else a new one (numbered in drawing order from 0).
    template <class Joins>
    std::uint32_t Place(const ScreenRect& rect, Joins joins) {
        // Looking back further than this costs more than the calls it saves.
        constexpr std::size_t kLookBack = 64;
        const std::size_t stop = runs_.size() > kLookBack ? runs_.size() - kLookBack : 0;
        for (std::size_t r = runs_.size(); r-- > stop;) {
            if (joins(static_cast<std::uint32_t>(r))) {
                runs_[r].Include(rect);
                return static_cast<std::uint32_t>(r);
            }
            if (runs_[r].Overlaps(rect)) break;
        }
        runs_.push_back(rect);
        return static_cast<std::uint32_t>(runs_.size() - 1);
    }

private:
    std::vector<ScreenRect> runs_;  // what each run covers
};

}  // namespace Engine
