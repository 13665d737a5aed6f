// The real eSpeak NG voice, heard through a sound device that writes to a file: ALSA's default
// device is set to its file plugin for this process, so no sound card and no sound server is needed.
#include "platform/voice.h"

#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kPhrase[] = "the quick brown fox jumps over the lazy dog";

fs::path SoundDir() {
    const char* dir = std::getenv("TOLVIK_SOUND_DIR");
    return dir ? fs::path(dir) : fs::temp_directory_path() / "tolvik-sound";
}

// Points the process's ALSA default device at `device` (a pcm definition) through a home folder of
// its own, and keeps any sound server out of the way.
void UseSoundDevice(const fs::path& home, const std::string& device) {
    fs::create_directories(home);
    std::ofstream(home / ".asoundrc") << "pcm.!default " << device << "\n";
    setenv("HOME", home.c_str(), 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/tolvik-no-sound-server", 1);
    unsetenv("ALSA_CONFIG_PATH");
}

struct Sound {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::vector<std::int16_t> samples;
    double Seconds() const { return rate && channels ? double(samples.size()) / channels / rate : 0; }
    bool Audible() const {
        for (auto s : samples)
            if (s > 1000 || s < -1000) return true;
        return false;
    }
};

// A 16-bit PCM WAV file; the data runs to the end of the file, whatever its header says.
Sound ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    Sound sound;
    if (bytes.size() < 44) return sound;
    auto u16 = [&](std::size_t at) {
        return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
    };
    auto u32 = [&](std::size_t at) { return std::uint32_t(u16(at) | std::uint32_t(u16(at + 2)) << 16); };
    sound.channels = u16(22);
    sound.rate = u32(24);
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        sound.samples.push_back(std::int16_t(u16(at)));
    return sound;
}

void WriteWav(const fs::path& path, const Sound& sound) {
    std::ofstream out(path, std::ios::binary);
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>(value >> (8 * i)));
    };
    const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    out << "RIFF";
    put(36 + dataBytes, 4);
    out << "WAVEfmt ";
    put(16, 4), put(1, 2), put(sound.channels, 2), put(sound.rate, 4);
    put(sound.rate * sound.channels * 2, 4), put(sound.channels * 2u, 2), put(16, 2);
    out << "data";
    put(dataBytes, 4);
    for (auto s : sound.samples)
        put(static_cast<std::uint16_t>(s), 2);
}

class VoiceTest : public ::testing::Test {
  protected:
    // Each test runs in a process of its own, side by side with the others: each has its own device.
    static fs::path Device() { return SoundDir() / ("device-" + std::to_string(getpid()) + ".wav"); }
    static void SetUpTestSuite() {
        fs::create_directories(SoundDir());
        UseSoundDevice(SoundDir() / ("home-" + std::to_string(getpid())),
                       "{ type file slave.pcm \"null\" file \"" + Device().string() + "\" format \"wav\" }");
    }
    // Speaks and keeps what the device received under the name given. The device may stay open from
    // one reading to the next, so the file may grow rather than start anew.
    Sound SpeakInto(platform::TVoice& voice, std::string text, const std::string& name) {
        const fs::path device = Device();
        const Sound before = fs::exists(device) ? ReadWav(device) : Sound();
        voice.Speak(text);
        Sound after = ReadWav(device);
        if (after.samples.size() >= before.samples.size())
            after.samples.erase(after.samples.begin(),
                                after.samples.begin() + static_cast<std::ptrdiff_t>(before.samples.size()));
        WriteWav(SoundDir() / name, after);
        return after;
    }
};

TEST_F(VoiceTest, SpeaksToTheDeviceAndMoreSlowlyAtRateMinusThree) {
    auto voice = platform::OpenVoice();
    const Sound normal = SpeakInto(*voice, kPhrase, "rate0.wav");
    voice->SetRate(-3);
    const Sound slow = SpeakInto(*voice, kPhrase, "rate-3.wav");

    std::cout << "rate 0: " << normal.Seconds() << " s, rate -3: " << slow.Seconds() << " s (" << normal.rate
              << " Hz, " << normal.channels << " channel(s))\n";
    EXPECT_TRUE(normal.Audible());
    EXPECT_TRUE(slow.Audible());
    EXPECT_GT(normal.Seconds(), 1.0);
    EXPECT_LT(normal.Seconds(), 6.0);
    // Ten steps make three times slower, so three steps about 1.39 times; the fixed pauses of the
    // engine make the whole a little less.
    EXPECT_GT(slow.Seconds() / normal.Seconds(), 1.2);
    EXPECT_LT(slow.Seconds() / normal.Seconds(), 1.6);
}

TEST_F(VoiceTest, PicksAnEnglishOrRussianVoiceForTheText) {
    const std::pair<std::string, std::string> cases[] = {
        {"cat", "en"}, {"кот", "ru"}, {"Ёжик", "ru"}, {"hedgehog ёж", "ru"}, {"", "en"}};
    auto voice = platform::OpenVoice();
    for (const auto& [text, language] : cases) {
        std::string spoken = text;
        voice->Speak(spoken);
        EXPECT_EQ(spoken, text);
        const espeak_VOICE* current = espeak_GetCurrentVoice();
        ASSERT_NE(current, nullptr);
        // The language list starts with a priority byte.
        EXPECT_EQ(std::string(current->languages + 1).substr(0, 2), language) << text;
    }
}

// These run in a fresh process of their own, before the engine or the device has been opened.
TEST(VoiceFailureTest, AVoiceThatCannotBeHadIsNotOpenedAndTheEngineSaysWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The engine takes its data from here when the folder is there, and finds nothing in it:
            // its first file is missing.
            const fs::path empty = SoundDir() / "no-voice-data";
            fs::create_directories(empty / "espeak-ng-data");
            setenv("ESPEAK_DATA_PATH", empty.c_str(), 1);
            const std::string expected = std::string(std::strerror(ENOENT)) + ", ProgID: \"SAPI.SpVoice\"";
            try {
                platform::OpenVoice();
            } catch (const std::exception& error) {
                std::cerr << "[" << error.what() << "] expected [" << expected << "]\n";
                std::exit(error.what() == expected ? 3 : 4);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "\\[[^]]+, ProgID: \"SAPI.SpVoice\"\\]");
}

TEST(VoiceFailureTest, NoSoundDeviceFailsTheReadingAndTheNextOneTriesAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UseSoundDevice(SoundDir() / "no-device-home", "{ type hw card 97 }");
            auto voice = platform::OpenVoice();
            int failures = 0;
            for (int i = 0; i < 2; ++i) {
                try {
                    std::string text = "cat";
                    voice->Speak(text);
                } catch (const std::exception& error) {
                    std::cerr << "[" << error.what() << "]\n";
                    ++failures;
                }
            }
            std::exit(failures);
        },
        ::testing::ExitedWithCode(2), "\\[[^]]+\\]");
}

} // namespace
