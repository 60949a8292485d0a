// Runs of `tessaline --snapshot` from a temporary directory, and the pixel counts the picture
// tests make of what they wrote.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/render/ResourceFixtures.h"

namespace e2e {

struct Box {
    int x0, y0, x1, y1;  // half-open
};

inline int CountPixels(const QImage& image, Box b, const std::function<bool(QColor)>& test) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) n += test(image.pixelColor(x, y));
    return n;
}

class SnapshotFixture : public ::testing::Test {
protected:
    // The exit code of one snapshot run of exe, its picture loaded into image.
    int Snapshot(const std::vector<std::string>& options, QImage* image = nullptr,
                 const std::string& name = "shot.png", const std::string& exe = kExe) {
        std::vector<std::string> args = {"--snapshot", Out(name)};
        args.insert(args.end(), options.begin(), options.end());
        ProgramRun run(exe, args, Dir());
        const int code = run.Wait(std::chrono::seconds(60));
        err_ = run.Err();
        if (image)
            image->load(QString::fromStdString(Out(name)));
        return code;
    }
    // A copy of the program in a run directory of its own below the test's, whose Engine.ini
    // holds settings (the program reads its settings beside itself); its path.
    std::string ProgramWith(const std::string& settings) {
        const std::filesystem::path run = dir_.Path() / "run";
        std::filesystem::create_directories(run);
        for (const char* file : {"tessaline", "Resources.dat", "Atoms.ini", "AminoAcids.ini"})
            std::filesystem::copy_file(kRunDir / file, run / file);
        std::ofstream(run / "Engine.ini", std::ios::binary) << "INITFILE V1.5\n" << settings;
        return (run / "tessaline").string();
    }
    std::string Dir() const { return dir_.Path().string(); }
    std::string Out(const std::string& name) const { return (dir_.Path() / name).string(); }

    TempDir dir_;
    std::string err_;
};

}  // namespace e2e
