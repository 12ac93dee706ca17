// Writes a large database: make_large_db [path] [lubricators] [history rows].
#include <QCoreApplication>
#include <cstdio>

#include "support/Generate.h"

// Generates a database from optional arguments, keeping the LargeDatabase defaults for sizes not
// given. A lubricator count that is not a number becomes 0 and is refused. It exits with 0 when
// written, 1 on failure, 2 on bad sizes.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    LargeDatabase size;
    const QString path = args.size() > 1 ? args[1] : QStringLiteral("large_system_data.mdb");
    if (args.size() > 2) size.lubricators = args[2].toInt();
    if (args.size() > 3) size.history = args[3].toLongLong();
    if (size.lubricators < 1 || size.lubricators > 9999 || size.history < 0) {
        std::fprintf(stderr, "usage: make_large_db [path] [1..9999 lubricators] [history rows]\n");
        return 2;
    }
    return Generate_Large_Database(path, size) ? 0 : 1;
}
