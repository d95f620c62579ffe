// What a user of zorhost meets where a run left break codes standing in target memory: the memory
// commands show the program's and the user's bytes, a copy carries no code along, and a write or
// fill over a code is what stays once the breakpoints go; in RAM and in the program flash.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/ScriptRoadSupport.h"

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

} // namespace
