// What a user of zorhost meets where a run left break codes standing in target memory: the memory
// commands show the program's and the user's bytes, a copy carries no code along, and a write or
// fill over a code is what stays once the breakpoints go; in RAM and in the program flash. The same
// for the emulator's own bytes in the user's vector table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/tests/ScriptRoadSupport.h"
#include "platform/testing/TempRoot.h"

namespace {

using namespace hosttest;

TEST(BreakCodeShadowScript, RequestsOverStandingBreakCodesInRamKeepTheUsersBytes) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "write 0x600 0x55 0x66 0x77 0x88\n"
                                          "break 0x600\n"
                                          "break 0x602\n"
                                          "go\n"
                                          "halt\n"
                                          "memory 0x600 4\n"
                                          "search 0x600 0x603 0x00\n"
                                          "copy 0x600 0x603 0x700\n"
                                          "compare 0x600 0x603 0x700\n"
                                          "fill 0x601 3 0x00\n"
                                          "write 0x600 0x00\n"
                                          "memory 0x600 4\n"
                                          "break remove -1\n"
                                          "memory 0x600 4\n"
                                          "memory 0x700 4\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ("00000600  55 66 77 88\n", AnswerTo(out, "memory 0x600 4")) << out;
    EXPECT_EQ("not found\n", AnswerTo(out, "search 0x600 0x603 0x00")) << out;
    EXPECT_EQ("CompareMemory: 0x00000000 (No error)\n", AnswerTo(out, "compare 0x600 0x603 0x700")) << out;
    EXPECT_EQ("00000600  00 00 00 00\n", AnswerTo(out, "memory 0x600 4", 1)) << out;
    EXPECT_EQ("00000600  00 00 00 00\n", AnswerTo(out, "memory 0x600 4", 2)) << "after the breakpoints went\n" << out;
    EXPECT_EQ("00000700  55 66 77 88\n", AnswerTo(out, "memory 0x700 4")) << out;
}

// Stopped at a breakpoint in the flash, on the first byte (0x04) of the program's routine.
TEST(BreakCodeShadowScript, RequestsOverAStandingBreakCodeInFlashKeepTheProgramsBytes) {
    int status = -1;
    const std::string out = RunScript(std::string(kConnect) + kProgram +
                                          "break 0x4010\n"
                                          "go\n"
                                          "wait\n"
                                          "memory 0x4010 1\n"
                                          "search 0x4010 0x4010 0x00\n"
                                          "copy 0x4010 0x4013 0xC000\n"
                                          "compare 0x4010 0x4013 0xC000\n"
                                          "break remove -1\n"
                                          "memory 0xC000 1\n"
                                          "quit\n",
                                      status, true);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ("00004010  04\n", AnswerTo(out, "memory 0x4010 1")) << out;
    EXPECT_EQ("not found\n", AnswerTo(out, "search 0x4010 0x4010 0x00")) << out;
    EXPECT_EQ("CompareMemory: 0x00000000 (No error)\n", AnswerTo(out, "compare 0x4010 0x4013 0xC000")) << out;
    EXPECT_EQ("0000C000  04\n", AnswerTo(out, "memory 0xC000 1")) << out;
}

// The same on the other protocol types: the B1X-L28's RAM (code 0x00), the B1X-316's 24-bit flash
// and its RAM (code 0x08).
TEST(BreakCodeShadowScript, TheOtherProtocolTypesKeepTheUsersBytesUnderTheirBreakCodes) {
    const std::string dir = platform::testing::MakeTempDir("high");
    // NOP NOP BRA-to-itself at 0xF00000 and the reset vector at 0xFFFFFC.
    platform::testing::WriteFile(dir + "/high.mot", "S208F000000404FEFE03\r\n"
                                                    "S207FFFFFC0000F00E\r\n"
                                                    "S804F000000B\r\n");
    // The same at 0xC0000 with its vector at 0xFFFFC.
    platform::testing::WriteFile(dir + "/low.mot", "S2080C00000404FEFEE7\r\n"
                                                   "S2080FFFFC00000C00E1\r\n"
                                                   "S8040C0000EF\r\n");
    const struct {
        const char* where;
        const char* group;
        const char* device;
        const char* program;
        const char* code;
        const char* at;
        const char* copy;
    } cases[] = {
        {"RAM", "B1X/L", "B1X-L28", "low.mot", "0x00", "0x600", "0x700"},
        {"24-bit flash", "B1X-300", "B1X-316", "high.mot", "0x08", "0xF00100", "0xF00200"},
        {"RAM", "B1X-300", "B1X-316", "high.mot", "0x08", "0x700", "0x800"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.where);
        const std::string at = c.at, copy = c.copy, code = c.code;
        const DWORD first = DWORD(std::stoul(at, nullptr, 16));
        const std::string second = std::to_string(first + 2), last = std::to_string(first + 3);
        std::string script;
        for (const std::string& line :
             {"board " + std::string(c.group) + " " + c.device, std::string("connect"),
              "dialog pick 1003 " + std::string(c.group), "dialog pick 1222 " + std::string(c.device),
              std::string("dialog next"), std::string("dialog next"), std::string("dialog next"),
              std::string("dialog finish"), "download " + dir + "/" + c.program, std::string("reset"),
              "write " + at + " 0x55 0x66 0x77 0x88", "break " + at, "break " + second, std::string("go"),
              std::string("halt"), "memory " + at + " 4", "search " + at + " " + last + " " + code,
              "copy " + at + " " + last + " " + copy, "compare " + at + " " + last + " " + copy,
              "fill " + at + " 4 0x11", "write " + at + " " + code, std::string("break remove -1"),
              "memory " + at + " 4", "memory " + copy + " 4", std::string("quit")})
            script += line + "\n";
        int status = -1;
        const std::string out = RunScript(script, status, true);
        EXPECT_EQ(0, status) << out;
        auto line = [&](const std::string& address, const std::string& bytes) {
            char text[16];
            std::snprintf(text, sizeof text, "%08lX  ", std::stoul(address, nullptr, 16));
            return text + bytes + "\n";
        };
        const std::string codeByte = code.substr(2);
        EXPECT_EQ(line(at, "55 66 77 88"), AnswerTo(out, "memory " + at + " 4")) << out;
        EXPECT_EQ("not found\n", AnswerTo(out, "search " + at + " " + last + " " + code)) << out;
        EXPECT_EQ("CompareMemory: 0x00000000 (No error)\n", AnswerTo(out, "compare " + at + " " + last + " " + copy))
            << out;
        EXPECT_EQ(line(at, codeByte + " 11 11 11"), AnswerTo(out, "memory " + at + " 4", 1)) << out;
        EXPECT_EQ(line(copy, "55 66 77 88"), AnswerTo(out, "memory " + copy + " 4")) << out;
    }
}

// The emulator keeps its own vectors, its reset entry and the blank ID code in the user's vector
// table for every run; the memory commands show the user's bytes there before and after a run and
// after a Keep Flash connect (which downloads the firmware again on some devices), on each protocol
// type: what the user filled, then what a fill after the run left, and the reset vector the program
// brought, where the CPU reset still lands.
TEST(BreakCodeShadowScript, TheVectorTableShowsTheUsersBytesAroundARun) {
    const std::string dir = platform::testing::MakeTempDir("vectors");
    // A loop (two no-operations and a branch back) with its reset vector, at each device's flash.
    platform::testing::WriteFile(dir + "/b104.mot", "S10740000404FEFCB6\r\nS107FFFC004000FFBE\r\nS9030000FC\r\n");
    platform::testing::WriteFile(dir + "/b102.mot", "S10780000404FEFC76\r\nS107FFFC008000FF7E\r\nS9030000FC\r\n");
    platform::testing::WriteFile(dir + "/high.mot", "S208F000000404FEFC05\r\nS207FFFFFC0000F00E\r\nS804F000000B\r\n");
    platform::testing::WriteFile(dir + "/low.mot", "S2080C00000404FEFCE9\r\nS2080FFFFC00000C00E1\r\nS8040C0000EF\r\n");
    const struct {
        const char* group;
        const char* device;
        const char* program;
        const char* table;  // 32 bytes below the reset vector
        const char* vector; // the reset vector's bytes as the memory command shows them
        const char* pc;
    } cases[] = {
        {"B1X-100", "B1X-104", "b104.mot", "0xFFDC", "00 40 00 FF", "PC=004000"},
        {"B1X-100", "B1X-102", "b102.mot", "0xFFDC", "00 80 00 FF", "PC=008000"},
        {"B1X/L", "B1X-L28", "low.mot", "0xFFFDC", "00 00 0C 00", "PC=0C0000"},
        {"B1X-300", "B1X-316", "high.mot", "0xFFFFDC", "00 00 F0 FF", "PC=F00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const std::string table = c.table, group = c.group, device = c.device;
        std::string script;
        for (const std::string& line :
             {"board " + group + " " + device, std::string("connect"), "dialog pick 1003 " + group,
              "dialog pick 1222 " + device, std::string("dialog next"), std::string("dialog next"),
              std::string("dialog next"), std::string("dialog finish"), "download " + dir + "/" + c.program,
              "fill " + table + " 0x20 0x11", std::string("reset"), std::string("go"), std::string("halt"),
              "memory " + table + " 0x24", "fill " + table + " 0x20 0x22", std::string("go"), std::string("halt"),
              "memory " + table + " 0x24", std::string("disconnect"), std::string("connect"),
              std::string("dialog check 1223 1"), std::string("dialog ok"), "memory " + table + " 0x24",
              std::string("reset"), std::string("quit")})
            script += line + "\n";
        int status = -1;
        const std::string out = RunScript(script, status, true);
        EXPECT_EQ(0, status) << out;
        auto shown = [&](const std::string& bytes) {
            const DWORD first = DWORD(std::stoul(table, nullptr, 16));
            std::string text;
            char line[16];
            for (DWORD at = first; at < first + 0x20; at += 16) {
                std::snprintf(line, sizeof line, "%08lX ", static_cast<unsigned long>(at));
                text += line;
                for (int i = 0; i < 16; ++i)
                    text += " " + bytes;
                text += "\n";
            }
            std::snprintf(line, sizeof line, "%08lX  ", static_cast<unsigned long>(first + 0x20));
            return text + line + c.vector + "\n";
        };
        EXPECT_EQ(shown("11"), AnswerTo(out, "memory " + table + " 0x24")) << out;
        EXPECT_EQ(shown("22"), AnswerTo(out, "memory " + table + " 0x24", 1)) << out;
        EXPECT_EQ(shown("22"), AnswerTo(out, "memory " + table + " 0x24", 2)) << out;
        EXPECT_NE(std::string::npos, AnswerTo(out, "reset", 1).find(c.pc)) << out;
    }
}

} // namespace
