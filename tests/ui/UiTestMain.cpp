// UI tests share one QApplication on the offscreen platform (set by CTest's environment;
// defaulted here so the executable also runs by hand without a display). Every test gets
// a settings file of its own in a temporary folder, so no test reads another's settings
// and none writes beside the executable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

#include "Application.h"
#include "Fonts.h"

namespace {

class FreshSettingsPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit FreshSettingsPerTest(const QString& folder) : folder_(folder) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        zemplo::ui::SetIniPath(
            (folder_ + QStringLiteral("/test%1/zemplo.ini").arg(++count_)).toStdString());
        QDir().mkpath(folder_ + QStringLiteral("/test%1").arg(count_));
    }

private:
    QString folder_;
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZEMPLO_TEST_SCREEN_CONFIG, 1);
    zemplo::render::UseOwnFontConfiguration();  // the program's fonts
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir folder;
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsPerTest(folder.path()));
    return RUN_ALL_TESTS();
}
