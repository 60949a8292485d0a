// The main of the dialog tests: one QApplication for all of them, on the offscreen platform so
// no window reaches a screen and the tests can be listed where there is no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
