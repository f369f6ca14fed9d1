// PNG screenshots of the application surface.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "runner/gfx/graphics.h"

namespace runner {

bool Graphics::saveScreenshot(const std::string& path, std::string& error) {
    // readPixels is empty when the last frame was drawn without pixels, so that case gets its own
    // reason.
    const Image image = readPixels();
    if (image.rgba.empty()) {
        error = "no frame was drawn with pixels for the screenshot " + path;
        return false;
    }
    // Four bytes a pixel in packed rows, so each row is width times 4 bytes.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace runner
