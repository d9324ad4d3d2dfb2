// models.conf, the installation's list of models and USB ids: the input is the file's text, read on
// top of the compiled-in defaults. Whatever the file says, the family keeps its four models, every
// id stays a valid USB id, the driven models are models of the family, and each line that is not
// understood gives one warning.

#include "printers/device/KvxModels.h"
#include "support/FuzzEnvironment.h"

#include <QString>
#include <QStringList>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUpFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const KvxModels::Configuration defaults = KvxModels::defaultConfiguration();
    QStringList warnings;
    const KvxModels::Configuration configuration = KvxModels::applyConfigurationText(defaults, text, &warnings);

    FUZZ_EXPECT(warnings.size() <= text.count(QLatin1Char('\n')) + 1, "at most one warning per line");
    FUZZ_EXPECT(configuration.vendorID != 0, "the vendor id is a valid USB id");
    FUZZ_EXPECT(configuration.models.size() == defaults.models.size(), "the family keeps its models");
    for (qsizetype i = 0; i < configuration.models.size(); ++i) {
        const KvxModels::Model &model = configuration.models.at(i);
        FUZZ_EXPECT(model.name == defaults.models.at(i).name, "the models keep their names and order");
        FUZZ_EXPECT(model.productID != 0, "every product id is a valid USB id");
        FUZZ_EXPECT(configuration.productIDForModel(model.name.toLower()) != 0, "model names are found in any case");
    }
    for (const QString &driven : configuration.drivenModels)
        FUZZ_EXPECT(configuration.productIDForModel(driven) != 0, "a driven model is a model of the family");
    for (const uint16_t id : configuration.drivenProductIDs())
        FUZZ_EXPECT(!configuration.modelForProductID(id).isNull(), "a driven product id names a model");

    // The same text read twice gives the same configuration: nothing in it depends on state.
    const KvxModels::Configuration again = KvxModels::applyConfigurationText(defaults, text, nullptr);
    FUZZ_EXPECT(again.vendorID == configuration.vendorID && again.drivenModels == configuration.drivenModels,
                "reading a file is repeatable");
    return 0;
}
