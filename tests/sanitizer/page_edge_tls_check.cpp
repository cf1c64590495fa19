// Checks that the sanitizer run survives a dlopen'ed library whose
// thread-local block starts 16 bytes into a page. GCC 12's leak checker takes
// such a block for one with an old glibc's header in front of it, reads the
// allocator's chunk header as the block's bounds, and faults scanning them at
// exit unless scripts/test.sh switches that tracking off. In the suite this
// happens by chance, depending on the heap layout; here the block is steered
// there on purpose, so a missing option fails every run, not one in many.
//
//   sanitizer_page_edge_tls_check LIBRARY
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kPageOffset = 16;  // where the old header would end
constexpr std::size_t kBlockSize = 24;
// The allocator's stride for 24-byte requests: its 16-byte header plus 32.
constexpr std::uintptr_t kChunkStride = 48;
constexpr int kMostSteps = 100000;

using TouchFunction = char* (*)();

// Takes 24-byte chunks until the next one the allocator hands out starts
// kPageOffset into a page. The chunks are kept (freed at the end) so none is
// given out again.
std::vector<void*> SteerNextChunkToThePageEdge()
{
    std::vector<void*> taken;
    taken.reserve(kMostSteps);
    for (int step = 0; step < kMostSteps; ++step) {
        void* chunk = std::malloc(kBlockSize);
        taken.push_back(chunk);
        if ((reinterpret_cast<std::uintptr_t>(chunk) + kChunkStride) % kPage == kPageOffset)
            break;
    }
    return taken;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<TouchFunction>(dlsym(library, "TouchBlock"));
    if (touch == nullptr) {
        std::fprintf(stderr, "%s exports no TouchBlock\n", argv[1]);
        return 2;
    }

    std::vector<void*> taken = SteerNextChunkToThePageEdge();
    const std::uintptr_t block = reinterpret_cast<std::uintptr_t>(touch());
    for (void* chunk : taken)
        std::free(chunk);
    // The library stays loaded: the fault needs no unloading.

    if (block % kPage != kPageOffset) {
        // The allocator no longer lays chunks out as assumed: the check would
        // pass without proving anything.
        std::fprintf(stderr, "the block landed at offset %lu of its page, not %lu\n",
                     static_cast<unsigned long>(block % kPage), static_cast<unsigned long>(kPageOffset));
        return 1;
    }
    std::printf("thread-local block at offset %lu of its page\n", static_cast<unsigned long>(kPageOffset));
    return 0;
}
