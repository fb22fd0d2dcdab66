// GIF clips in a page: the web build has no giflib, so a page makes no clips. The session
// reports a clip that cannot be made as it does a file it cannot create.
#include "platform/host/gif_writer.h"

namespace fs::platform {

GifWriter::~GifWriter() = default;

bool GifWriter::Open(const std::string& /*path*/) { return false; }

void GifWriter::Capture(const Frame& /*frame*/, int64_t /*micros*/) {}

bool GifWriter::Close(int64_t /*micros*/) { return false; }

}  // namespace fs::platform
