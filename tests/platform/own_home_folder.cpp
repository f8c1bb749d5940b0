// own_home_folder HOME DATABASE_HOME EUID: prints the home the program takes
// (OwnHomeFolder) for that HOME text (empty: unset), user-database home and
// effective user; prints nothing and ends with status 1 when none serves.
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "platform/AppPaths.h"

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s HOME DATABASE_HOME EUID\n", argv[0]);
        return 2;
    }
    const QString home = OwnHomeFolder(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]),
                                       static_cast<uid_t>(std::strtoul(argv[3], nullptr, 10)));
    if (home.isEmpty())
        return 1;
    std::printf("%s\n", QFile::encodeName(home).constData());
    return 0;
}
