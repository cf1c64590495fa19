// The two built-in pictures as textures of the instance.
//
// The tables hold the top row first; OpenGL puts a texture's first row at
// t = 0, so the rows are reversed on the way in and the pictures stand upright
// like every other overlay texture. Each upload leaves GL_TEXTURE_2D unbound
// and the host's pixel-store state as it found it.
#include <cstring>
#include <vector>

#include "effect/BuiltinImages.h"
#include "effect/TextureUpload.h"
#include "effect/ZevFaceTracker.h"
#include "ffgl/HostLog.h"

namespace {

struct BuiltinPicture {
    const unsigned char* table;
    std::size_t bytesPerRow;
    GLint internalFormat;
    GLenum pixelFormat;
    const char* createdLine;
};

const BuiltinPicture kLogoPicture = {
    kLogoMaskPixels, kBuiltinImageSide * 1, GL_R8, GL_RED,
    "ZevFaceTracker: QMN logo texture created (128x128)"};

const BuiltinPicture kGasMaskPicture = {
    kGasMaskPixels, kBuiltinImageSide * 4, GL_RGBA8, GL_RGBA,
    "ZevFaceTracker: gas mask texture created (128x128 RGBA)"};

std::vector<unsigned char> RowsBottomFirst(const BuiltinPicture& picture)
{
    const std::size_t rows = kBuiltinImageSide;
    std::vector<unsigned char> reversed(rows * picture.bytesPerRow);
    for (std::size_t row = 0; row < rows; ++row)
        std::memcpy(&reversed[row * picture.bytesPerRow], picture.table + (rows - 1 - row) * picture.bytesPerRow,
                    picture.bytesPerRow);
    return reversed;
}

GLuint UploadBuiltinPicture(const BuiltinPicture& picture)
{
    const std::vector<unsigned char> rows = RowsBottomFirst(picture);
    const GLuint texture = CreatePictureTexture(
        {picture.internalFormat, kBuiltinImageSide, kBuiltinImageSide, picture.pixelFormat, rows.data()},
        AfterUpload::Unbind);
    HostLog(picture.createdLine);
    return texture;
}

}  // namespace

void ZevFaceTracker::CreateLogoTexture()
{
    logoTexture = UploadBuiltinPicture(kLogoPicture);
}

void ZevFaceTracker::CreateGasMaskTexture()
{
    gasMaskTexture = UploadBuiltinPicture(kGasMaskPicture);
}
