#pragma once
// A flat rectangle in its colour (from Graphic).

#include "platform/ui/Graphic.h"

namespace eng {

class Image : public Graphic {
public:
    static void Reflect(TypeBuilder<Image>& t);
};

} // namespace eng
