#pragma once
// A cartridge: an empty marker. Every active Bullet below a gun counts as one round of its
// ammunition (a magazine carries its cartridges as children with this marker).

#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class Bullet : public eng::Component {
public:
    static void Reflect(eng::TypeBuilder<Bullet>&) {}
};

} // namespace Orvo
