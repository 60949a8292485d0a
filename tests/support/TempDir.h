// A fresh temporary folder for a test, removed with everything in it when the object goes, and
// small helpers to put files there and read them back byte for byte.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

class TempDir {
public:
    // Named after the running test (or `label` outside one) for whoever looks at it, and made
    // unique by mkdtemp: two test runs at once (two build trees, ctest -j) never share a folder.
    explicit TempDir(const std::string& label = "") {
        std::string name = label;
        if (name.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "test";
        }
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("tessaline_" + name + "_XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        dir_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return dir_; }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    // Writes bytes exactly as given (binary) to a file below the folder, making the folders on
    // its way, and returns its path.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        return WriteBytes(relative, bytes.data(), bytes.size());
    }
    std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        return WriteBytes(relative, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The names in the folder, to see that nothing was left behind.
    size_t EntryCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                 std::filesystem::directory_iterator()));
    }

private:
    std::string WriteBytes(const std::string& relative, const char* data, size_t size) const {
        const std::filesystem::path p = dir_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(data, static_cast<std::streamsize>(size));
        return p.string();
    }

    std::filesystem::path dir_;
};
