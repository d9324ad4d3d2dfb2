// kvxctl's command line: the input is the argument list, one argument per NUL-separated piece.
// Parsing either gives options whose values keep their rules, or a usage error with its message;
// the setup of --simulate and the list of --models then go through their own readers as kvxctl
// hands them on.

#include "KvxctlOptions.h"
#include "emulator/SimSetup.h"
#include "printers/device/KvxModels.h"
#include "support/FuzzEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments;
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (!input.isEmpty()) {
        for (const QByteArray &piece : input.split('\0'))
            arguments << QString::fromLocal8Bit(piece);
    }

    QString error;
    const std::optional<KvxctlOptions> options = parseKvxctlOptions(arguments, &error);
    if (!options) {
        FUZZ_EXPECT(!error.isEmpty(), "a usage error says what is wrong");
        return 0;
    }
    if (options->timeoutSeconds)
        FUZZ_EXPECT(std::isfinite(*options->timeoutSeconds) && *options->timeoutSeconds > 0,
                    "a time-out is a positive number of seconds");
    FUZZ_EXPECT(options->simTracePath.isEmpty() || options->simulate, "a trace needs the simulated bus");
    FUZZ_EXPECT(options->arguments.isEmpty() || !options->command.isNull(), "arguments follow a command");
    for (const QString &model : options->models)
        FUZZ_EXPECT(!model.trimmed().isEmpty(), "a listed model has a name");

    if (options->simulate) {
        const SimSetup setup = SimSetup::parseOrDefault(options->simSetup);
        FUZZ_EXPECT(setup.isValid() || setup.printers().empty(), "a bad setup attaches no printer");
    }
    if (!options->models.isEmpty()) {
        QString modelsError;
        if (!KvxModels::setDrivenModels(options->models, &modelsError))
            FUZZ_EXPECT(!modelsError.isEmpty(), "an unknown model is named");
    }
    return 0;
}
