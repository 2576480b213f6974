// The host test program's leak report leaves out what the platform's font configuration keeps for the whole
// process: fontconfig reads its configuration once, on first use, and frees it only in FcFini, which no
// program can call while fonts are still alive. Anything of our own that leaks is still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
