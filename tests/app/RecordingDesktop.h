// A desktop for tests: records what it is asked to open and start, and answers as it was told.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "app/launcher/DesktopServices.h"

class RecordingDesktop : public IDesktopServices {
public:
    bool Open(const QString& target) override {
        opened.push_back(target);
        return openSucceeds;
    }
    QString HtmlHandlerCommand() override {
        ++handlerQueries;
        return htmlCommand;
    }
    bool Start(const QStringList& program) override {
        started.push_back(program);
        return startSucceeds;
    }

    bool openSucceeds = true;
    bool startSucceeds = true;
    QString htmlCommand;
    int handlerQueries = 0;
    std::vector<QString> opened;
    std::vector<QStringList> started;
};
