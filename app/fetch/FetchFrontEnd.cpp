// The command line's front end.
#include "app/fetch/FetchFrontEnd.h"

#include <QEventLoop>
#include <iostream>

#include "app/fetch/EntryFetch.h"

void QuietFetchWait::Follow(EntryFetch& fetch) {
    QEventLoop loop;
    QObject::connect(&fetch, &EntryFetch::Finished, &loop, &QEventLoop::quit);
    fetch.Start();
    loop.exec();
}

void QuietFetchWait::Note(const QString& text) {
    std::cerr << "tessaline: " << text.toLocal8Bit().toStdString() << '\n';
}
