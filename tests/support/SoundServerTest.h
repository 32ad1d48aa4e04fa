#pragma once

#include <gtest/gtest.h>

// Base of the tests that play through the sound server. They run only against the private test
// server (ctest starts it and points PULSE_SERVER at it), never against the user's own.
class SoundServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            << "these tests play into the private test sound server: run them through ctest, which starts it "
               "and sets PULSE_SERVER";
    }
};
