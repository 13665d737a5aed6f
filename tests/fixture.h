#pragma once
// A running program on the headless front end, and files for it to load.
#include "modes/floating_word.h"
#include "modes/scatter_board.h"
#include "platform/headless/headless.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into this test's own folder and returns its full path.
    std::string MakeFile(const std::string& name, const std::string& bytes);
    // A file's whole bytes; empty when it cannot be read.
    static std::string FileText(const std::string& path);
    // Clicks "Выбрать словарь" and answers the dialog with the path, or cancels with nullopt.
    void Load(std::optional<std::string> path);
    std::vector<std::string> Lines() const;
    std::vector<std::string> BoxTexts() const;

    std::filesystem::path dir;
};
