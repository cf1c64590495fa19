// A library with 24 bytes of thread-local storage, as Mesa's libLLVM has: once
// loaded with dlopen, its block comes from malloc at the first touch.
thread_local char g_block[24];

extern "C" __attribute__((visibility("default"))) char* TouchBlock()
{
    g_block[0] = 1;
    return g_block;
}
