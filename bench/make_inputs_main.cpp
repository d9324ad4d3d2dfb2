// kvx_bench_inputs DIR: writes the large QX10 package that the whole-process figures read.

#include "BenchInputs.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kvx_bench_inputs DIR\n");
        return 2;
    }
    QString error;
    if (!BenchInputs::writeLargePackage(args.at(1), &error)) {
        std::fprintf(stderr, "kvx_bench_inputs: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
