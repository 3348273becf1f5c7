#pragma once

namespace stampwright {

// libheif's own HEVC decoder takes over half a second for a twelve-megapixel phone photo on
// one core; libavcodec's takes under half that. This registers libavcodec's with libheif,
// below libheif's own in rank, once per process (after heif_init), and gives the name that
// asks for it in libheif's decoding options; nothing where libheif refused it.
// With `lumaAlone`, the decoder gives only the picture's luma, as a grey picture of its depth:
// asked for grey, libheif then hands it on as it is, where it would turn a colour picture into
// RGB and back, which takes half as long again as decoding it.
const char* LibavcodecHeifDecoder(bool lumaAlone);

} // namespace stampwright
