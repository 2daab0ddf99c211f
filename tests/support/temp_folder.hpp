// temp_folder.hpp -- an empty folder of a test's own under the temporary
// folder, named by a prefix, the process and the test (so tests running at
// once never share one), and gone again after the test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace pl::testing {

inline std::filesystem::path freshTestFolder(std::string const& prefix) {
    std::filesystem::path const dir =
        std::filesystem::temp_directory_path() /
        (prefix + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The folder for as long as the object lives.
class TempFolder {
public:
    explicit TempFolder(std::string const& prefix) : m_dir(freshTestFolder(prefix)) {}
    ~TempFolder() { std::filesystem::remove_all(m_dir); }
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;
    std::string path(std::string const& name) const { return (m_dir / name).string(); }
    std::string str() const { return m_dir.string(); }

private:
    std::filesystem::path m_dir;
};

// A fixture whose tests each have the folder `dir`.
class FolderTest : public ::testing::Test {
protected:
    explicit FolderTest(std::string prefix) : m_prefix(std::move(prefix)) {}
    void SetUp() override { dir = freshTestFolder(m_prefix); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(std::string const& name) const { return (dir / name).string(); }
    std::filesystem::path dir;

private:
    std::string m_prefix;
};

}  // namespace pl::testing
