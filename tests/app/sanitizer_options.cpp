// Leak-checker settings of the application tests, whatever the environment
// says: Qt's offscreen platform plugin never frees its screen, and only full
// stacks show the plugin that the suppression names.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}
