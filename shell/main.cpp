// Process entry. Until the shell and the application object exist it answers --version only,
// so that the build, the run script and CI have a real program to call.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::printf("sundera %s\n", SUNDERA_VERSION);
            return 0;
        }
    }
    std::fprintf(stderr, "sundera %s: the game cannot start yet; try --version\n", SUNDERA_VERSION);
    return 1;
}
