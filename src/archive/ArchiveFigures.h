#pragma once

#include "Amount.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace esiti {

// What the page of an archive shows, as read from the database that
// --export sqlite writes. Amounts are the sums of the valid ones, in cents.
struct ArchiveFigures {
    // The files of one body (entePubblicatore, blanks around left out) and one
    // year (annoRiferimento, or its text when it is not a number).
    struct BodyYear {
        std::string body; // empty when the files do not say
        std::optional<std::int64_t> year;
        std::string yearText; // as written, when it is not a number
        std::size_t files = 0;
        std::size_t unreadable = 0;
        std::size_t lots = 0;
        std::size_t errors = 0;
        AmountTotal awarded;
        AmountTotal paid;
    };
    // A party from the operatore view, with each name it has in the archive
    // and how many times.
    struct Operator {
        std::string key;
        std::string name;
        std::vector<std::pair<std::string, std::size_t>> names;
        std::size_t lotsWon = 0;
        std::size_t lotsTakenPart = 0;
        AmountTotal awarded;
        AmountTotal paid;
    };
    struct Unreadable {
        std::string path;
        std::string message;
        std::string read; // when, as ISO 8601
    };

    // What a harvest recorded (the table scaricamento), each address at its
    // latest visit.
    struct Outcome {
        std::string code; // the value of scaricamento.esito
        std::size_t addresses = 0;
    };
    struct HarvestBody {
        std::string body; // the file's entePubblicatore, else the address's host
        std::size_t addresses = 0;
        std::size_t withFile = 0;
        std::size_t failed = 0;
    };
    struct Failure {
        std::string address;
        std::string code;
        std::string httpStatus; // empty when there was no answer
        std::string message;
        std::string when; // as ISO 8601
    };
    struct Harvest {
        std::vector<Outcome> outcomes; // by code
        std::vector<HarvestBody> bodies; // by body
        std::vector<Failure> failures; // the first ones, by address
        std::size_t failedCount = 0;
    };

    std::string lastRead; // the latest reading of a file, as ISO 8601
    std::size_t files = 0;
    std::size_t lots = 0;
    std::vector<BodyYear> bodyYears; // by body, then year
    std::vector<Operator> operators; // the most awarded first, placeholders left out
    std::vector<Unreadable> unreadable; // the first ones, by path
    std::size_t unreadableCount = 0;
    std::optional<Harvest> harvest; // only when a harvest wrote the archive
};

// How many operators and unreadable files the page lists at most.
inline constexpr std::size_t ArchiveTopOperators = 50;
inline constexpr std::size_t ArchiveUnreadableListed = 1000;
inline constexpr std::size_t ArchiveFailuresListed = 1000;

// Reads the archive at `path`, opened read-only: nothing is ever written or
// made there. Throws Error, in the run's language, for a file that is missing, is not an
// SQLite database, is one of another layout, or that another run keeps busy.
// `step` is told of each step as it begins (counted from 1, of `steps`), with
// what it reads, for a progress line: on a large archive the operators take a
// while.
using ArchiveStep
    = std::function<void(std::size_t step, std::size_t steps, const std::string& what)>;
ArchiveFigures readArchive(const std::string& path, const ArchiveStep& step = {});

} // namespace esiti
