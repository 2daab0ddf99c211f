// gif_floor.cpp -- the floor of the replay tool's GIFs: giflib alone encoding
// the frames of a GIF the tool wrote, the same rectangles, colours and
// delays, into memory. bench/gif_cost.sh measures it beside the tool.
//
//   build/bench/gif_floor FILE.gif [ROUNDS]
// prints the processor time of each round's encoding, in ms.
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

std::size_t g_written = 0;

int countBytes(GifFileType*, GifByteType const*, int size) {
    g_written += static_cast<std::size_t>(size);
    return size;
}

double processorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool encode(GifFileType const* in) {
    int error = 0;
    GifFileType* out = EGifOpen(nullptr, countBytes, &error);
    if (out == nullptr) return false;
    EGifSetGifVersion(out, true);
    bool ok = EGifPutScreenDesc(out, in->SWidth, in->SHeight, in->SColorResolution, in->SBackGroundColor,
                                in->SColorMap) != GIF_ERROR;
    for (int b = 0; ok && b < in->ExtensionBlockCount; ++b) {
        ExtensionBlock const& block = in->ExtensionBlocks[b];
        ok = EGifPutExtension(out, block.Function, block.ByteCount, block.Bytes) != GIF_ERROR;
    }
    std::vector<GifPixelType> line;
    for (int i = 0; ok && i < in->ImageCount; ++i) {
        SavedImage const& image = in->SavedImages[i];
        for (int b = 0; ok && b < image.ExtensionBlockCount; ++b) {
            ExtensionBlock const& block = image.ExtensionBlocks[b];
            ok = EGifPutExtension(out, block.Function, block.ByteCount, block.Bytes) != GIF_ERROR;
        }
        GifImageDesc const& d = image.ImageDesc;
        ok = ok && EGifPutImageDesc(out, d.Left, d.Top, d.Width, d.Height, false, d.ColorMap) != GIF_ERROR;
        line.resize(static_cast<std::size_t>(d.Width));
        for (int y = 0; ok && y < d.Height; ++y) {
            // giflib masks the line in place: it gets a copy, as the tool's rows are.
            std::memcpy(line.data(), image.RasterBits + static_cast<std::ptrdiff_t>(y) * d.Width, line.size());
            ok = EGifPutLine(out, line.data(), d.Width) != GIF_ERROR;
        }
    }
    return EGifCloseFile(out, &error) != GIF_ERROR && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gif_floor FILE.gif [ROUNDS]\n");
        return 2;
    }
    int const rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    int error = 0;
    GifFileType* in = DGifOpenFileName(argv[1], &error);
    if (in == nullptr || DGifSlurp(in) == GIF_ERROR) {
        std::fprintf(stderr, "gif_floor: cannot read %s\n", argv[1]);
        return 1;
    }
    std::fprintf(stderr, "gif_floor: %d frames\n", in->ImageCount);
    for (int r = 0; r < rounds; ++r) {
        g_written = 0;
        double const start = processorMs();
        if (!encode(in)) {
            std::fprintf(stderr, "gif_floor: giflib failed\n");
            return 1;
        }
        std::printf("%.1f\n", processorMs() - start);
    }
    std::fprintf(stderr, "gif_floor: %zu bytes a round\n", g_written);
    DGifCloseFile(in, &error);
    return 0;
}
