/*
 * Works out where a UI element lies: RectIn resolves anchors, pivot and size against the parent,
 * and LayoutRect then shifts and scales that result about the pivot.
 */
#include "platform/ui/rect_transform.h"

#include "platform/object.h"

namespace rc {

UiRect RectTransform::RectIn(const UiRect& parent) const {
  Vec2 ps = parent.Size();
  Vec2 aMin = parent.min + ps * anchorMin;
  Vec2 aMax = parent.min + ps * anchorMax;
  // For a parent spanning 0 to 200 with anchors 0 and 1, sizeDelta -20 and pivot 0.5, the size is
  // 180 and the pivot lands at 100, giving 10 to 190.
  Vec2 size = (aMax - aMin) + sizeDelta;
  Vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
  UiRect r;
  r.min = pivotAt - size * pivot;
  r.max = r.min + size;
  return r;
}

UiRect LayoutRect(const GameObject& obj, const UiRect& parent) {
  auto* rt = obj.GetComponent<RectTransform>();
  UiRect r = rt ? rt->RectIn(parent) : parent;
  Vec2 pv = rt ? rt->pivot : Vec2(0.5f);
  Vec3 lp = obj.LocalPosition();
  Vec3 ls = obj.LocalScale();
  // Taken from the unscaled rectangle, because the pivot is the point that scaling leaves in
  // place.
  Vec2 pivotAt = r.min + r.Size() * pv + Vec2(lp.x, lp.y);
  Vec2 size = r.Size() * Vec2(ls.x, ls.y);
  UiRect out;
  out.min = pivotAt - size * pv;
  out.max = out.min + size;
  // A negative scale mirrors; keep min below max so hit tests still work.
  if (out.min.x > out.max.x) std::swap(out.min.x, out.max.x);
  if (out.min.y > out.max.y) std::swap(out.min.y, out.max.y);
  return out;
}

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
  c.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

RC_COMPONENT(RectTransform)

}  // namespace rc
