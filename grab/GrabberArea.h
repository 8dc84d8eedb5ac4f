#pragma once
// A trigger volume that tracks which grabbers are inside it and offers the first of them whose hand
// is empty, so something can be put into a free hand (a magazine well hands a magazine over, say).

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <vector>

namespace eng {
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;

class GrabberArea : public eng::Component {
public:
    eng::Ref<Grabber> InArea;  // the open grabber of this frame, or none

    // The first grabber inside, in the order they came in, that holds nothing; none when there is
    // none.
    Grabber* GetOpenGrabber() const;

    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    static void Reflect(eng::TypeBuilder<GrabberArea>& t);

private:
    std::vector<eng::Ref<Grabber>> grabbersInArea;  // in entry order
};

} // namespace Orvo
