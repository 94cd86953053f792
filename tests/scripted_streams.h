#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/standard_streams.h"

// A stand-in for the process's streams. Each read request takes the next
// scripted step: at most the step's bytes (what the request has no room for
// stays for the next one), or the step's failure. With no steps left the
// input is exhausted. Every write request that succeeds is recorded; one may be made to fail.
class ScriptedStreams final : public console::StandardStreams {
public:
    struct Step {
        std::string bytes;
        std::uint32_t error = 0;
    };

    ScriptedStreams() = default;
    // The input in requests of at most `split` bytes each.
    explicit ScriptedStreams(const std::string& input, std::size_t split = 128) {
        for (std::size_t at = 0; at < input.size(); at += split) steps.push_back({input.substr(at, split)});
    }

    console::ReadResult read(std::span<std::uint8_t> buffer) override {
        readSizes.push_back(buffer.size());
        outputAtRead.push_back(output().size());
        requestsAfterFailure += failed ? 1 : 0;
        if (steps.empty()) return {0, 0};
        Step& step = steps.front();
        if (step.error != 0) {
            const std::uint32_t error = step.error;
            steps.pop_front();
            failed = true;
            return {0, error};
        }
        const std::size_t count = std::min(buffer.size(), step.bytes.size());
        std::copy_n(step.bytes.begin(), count, buffer.begin());
        step.bytes.erase(0, count);
        if (step.bytes.empty()) steps.pop_front();
        return {count, 0};
    }

    std::uint32_t write(std::span<const std::uint8_t> bytes) override {
        requestsAfterFailure += failed ? 1 : 0;
        if (++writeRequests == failWriteNumber) {
            failed = true;
            return failWriteCode;
        }
        writes.emplace_back(bytes.begin(), bytes.end());
        return 0;
    }

    void close() override { ++closes; }

    // Everything the stream took, in order.
    std::string output() const {
        std::string all;
        for (const std::string& w : writes) all += w;
        return all;
    }

    std::deque<Step> steps;
    std::vector<std::size_t> readSizes;     // the size of every read request
    std::vector<std::size_t> outputAtRead;  // how much output the stream had taken at each
    std::vector<std::string> writes;        // the bytes of every write request taken
    std::size_t writeRequests = 0;          // including a failed one
    std::size_t failWriteNumber = 0;        // 1-based; 0: no write fails
    std::uint32_t failWriteCode = 0;
    int closes = 0;
    bool failed = false;                   // a request has failed
    std::size_t requestsAfterFailure = 0;  // requests made after that: should be none
};
