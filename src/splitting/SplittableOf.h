#pragma once
// The one orchestration of both splittable behaviours: check the target, split it on the
// behaviour's splitter (now, or with the geometry on a worker and the rest on the main thread),
// build the pieces, give them colliders, hand the split's arrays back to the splitter, let the
// pieces share it, reset the centres of mass a frame later, call back. `Derived` supplies what
// differs between a mesh filter's mesh and a skinned mesh:
//   bool HasTarget()                                       false, with an error line, when unset
//   std::optional<EngineMeshSplitData> SplitTarget(SplitterType&, const PointPlane&)
//   void StartTargetSplit(SplitterType&, const PointPlane&, MeshSplitCallback)
//   SplitResult BuildPieces(SplitterType&, EngineMeshSplitData&)
//   void GenerateColliders(SplitterType&, const SplitResult&, EngineMeshSplitData&, bool async)
//   void Missed(SplitterType&)                             an asynchronous split's plane missed
//   static constexpr bool kPiecesShareSplitter             the pieces are cut next with this
//                                                          splitter (a head cut again and again)

#include <memory>
#include <optional>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "splitting/EngineSplitterBase.h"
#include "splitting/SplittableBase.h"

namespace Orvan::Splitting {

template <class Derived, class SplitterType>
class SplittableOf : public SplittableBase {
public:
    /// See SplittableBase::Split.
    SplitResult Split(const PointPlane& plane) final {
        Derived& self = static_cast<Derived&>(*this);
        if (!self.HasTarget()) return {};
        const std::shared_ptr<SplitterType> splitter = IdleSplitter();
        std::optional<EngineMeshSplitData> data = self.SplitTarget(*splitter, plane);
        if (!data) return {};
        return MakePieces(splitter, *data, false);
    }

    /// See SplittableBase::SplitAsync.
    void SplitAsync(const PointPlane& plane, SplitResultCallback callback) final {
        Derived& self = static_cast<Derived&>(*this);
        if (!self.HasTarget()) return;
        Engine::Ref<Derived> source(&self);
        std::shared_ptr<SplitterType> splitter = IdleSplitter();
        SplitterType& running = *splitter;
        self.StartTargetSplit(running, plane,
                              [source, splitter = std::move(splitter), callback = std::move(callback)](std::optional<EngineMeshSplitData> data) {
                                  Derived* me = source.Get();
                                  // The source was destroyed meanwhile: there is nothing to copy, the request is dropped.
                                  if (!me) return;
                                  if (!data) {
                                      me->Missed(*splitter);
                                      if (callback) callback(SplitResult());
                                      return;
                                  }
                                  const SplitResult result = me->MakePieces(splitter, *data, true);
                                  if (callback) callback(result);
                              });
    }

    /// The splitter made when the behaviour woke (cap corners as they were then).
    const std::shared_ptr<SplitterType>& Splitter() {
        if (!_splitter) _splitter = NewSplitter();
        return _splitter;
    }

protected:
    void Awake() override { _splitter = NewSplitter(); }

private:
    std::shared_ptr<SplitterType> NewSplitter() const {
        return std::make_shared<SplitterType>(Vector2{CapUVMin.x, CapUVMin.y}, Vector2{CapUVMax.x, CapUVMax.y});
    }

    /// This object's splitter; when it is shared with pieces it may be busy with one of them,
    /// and this split then takes a new one.
    const std::shared_ptr<SplitterType>& IdleSplitter() {
        if constexpr (Derived::kPiecesShareSplitter) {
            if (_splitter && _splitter->IsSplitting()) _splitter = NewSplitter();
        }
        return Splitter();
    }

    SplitResult MakePieces(const std::shared_ptr<SplitterType>& splitter, EngineMeshSplitData& data, bool async) {
        Derived& self = static_cast<Derived&>(*this);
        SplitResult result = self.BuildPieces(*splitter, data);
        self.GenerateColliders(*splitter, result, data, async);
        splitter->ClearExtras();
        splitter->Recycle(std::move(data));
        if constexpr (Derived::kPiecesShareSplitter) {
            // The pieces are cut next: their memory is warm from this split.
            for (Engine::GameObject* piece : {result.posObject.Get(), result.negObject.Get()}) {
                Derived* copy = piece ? piece->GetComponent<Derived>() : nullptr;
                if (copy && copy != &self) copy->_splitter = splitter;
            }
        }
        StartCenterOfMassReset(result);
        return result;
    }

    std::shared_ptr<SplitterType> _splitter;
};

}  // namespace Orvan::Splitting
