#include "CheckRun.h"

#include "ParallelInOrder.h"
#include "SystemPhrases.h"

#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <streambuf>
#include <thread>

namespace esiti {

namespace {

// A file's output, held while the files before it are still being told, then
// written straight through: a file full of findings is held only while it waits.
class OrderedOutput : public std::streambuf {
public:
    explicit OrderedOutput(std::ostream& target)
        : m_target(target)
    {
    }

    // What was held goes out, and from now on every write.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_target << m_held;
        m_held = std::string();
        m_direct = true;
    }

protected:
    std::streamsize xsputn(const char* text, std::streamsize size) override
    {
        const std::lock_guard lock(m_mutex);
        if (m_direct)
            m_target.write(text, size);
        else
            m_held.append(text, static_cast<std::size_t>(size));
        return size;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char character = traits_type::to_char_type(c);
            xsputn(&character, 1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        const std::lock_guard lock(m_mutex);
        if (m_direct)
            m_target.flush();
        return 0;
    }

private:
    std::ostream& m_target;
    std::mutex m_mutex;
    std::string m_held;
    bool m_direct = false;
};

// A file's two streams in their order.
struct OrderedStreams {
    OrderedStreams(std::ostream& outTarget, std::ostream& errTarget)
        : outBuffer(outTarget)
        , errBuffer(errTarget)
        , out(&outBuffer)
        , err(&errBuffer)
    {
    }
    void release()
    {
        outBuffer.release();
        out.flush();
        errBuffer.release();
    }
    OrderedOutput outBuffer;
    OrderedOutput errBuffer;
    std::ostream out;
    std::ostream err;
};

// Every output's part of one file, fed as one.
class FileParts : public FindingSink {
public:
    void add(const Finding& finding) override
    {
        for (const auto& part : parts)
            part->add(finding);
    }
    // The one sink the check feeds: the part itself when there is one.
    FindingSink& sink()
    {
        if (parts.size() == 1)
            return *parts.front();
        return *this;
    }

    std::vector<std::unique_ptr<FileOutput>> parts;
};

class Run {
public:
    Run(const CheckRequest& request, std::span<CheckOutput* const> outputs, std::ostream& out,
        std::ostream& err)
        : m_request(request)
        , m_outputs(outputs)
        , m_out(out)
        , m_err(err)
        , m_threads(request.threads ? request.threads : std::thread::hardware_concurrency())
    {
    }

    // Each round's files are checked on every core the request allows, and told
    // in their order.
    std::vector<FileFacts> round(const std::vector<FileToCheck>& files)
    {
        for (CheckOutput* output : m_outputs)
            output->round(files);
        m_severalFiles = m_severalFiles || files.size() > 1 || m_rounds > 0;
        ++m_rounds;
        const bool alone = files.size() == 1 || m_request.threads == 1;
        std::vector<FileFacts> facts(files.size());
        std::vector<FileParts> parts(files.size());
        std::vector<std::unique_ptr<OrderedStreams>> streams(files.size());
        if (files.size() > 1) {
            for (auto& stream : streams)
                stream = std::make_unique<OrderedStreams>(m_out, m_err);
        }
        runInOrder(
            files.size(), m_threads,
            [&](std::size_t i) {
                facts[i] = checkOne(files[i], alone, parts[i], streams[i] ? streams[i]->out : m_out,
                    streams[i] ? streams[i]->err : m_err);
            },
            [&](std::size_t i) {
                if (streams[i])
                    streams[i]->release();
            },
            [&](std::size_t i) {
                if (streams[i]) {
                    streams[i]->out.flush();
                    streams[i].reset();
                }
                for (const auto& part : parts[i].parts)
                    part->inOrder();
                parts[i].parts.clear();
            });
        return facts;
    }

private:
    FileFacts checkOne(
        const FileToCheck& file, bool alone, FileParts& parts, std::ostream& out, std::ostream& err)
    {
        const std::string& path = file.path;
        DocumentVisitor* alongside = nullptr;
        for (CheckOutput* output : m_outputs) {
            if (std::unique_ptr<FileOutput> part = output->file(path, out, err)) {
                if (DocumentVisitor* reader = part->alongside())
                    alongside = reader;
                parts.parts.push_back(std::move(part));
            }
        }
        try {
            if (file.refused)
                throw *file.refused;
            FileFacts facts = readFile(file, alone, parts.sink(), alongside);
            for (const auto& part : parts.parts)
                part->checked(facts);
            return facts;
        } catch (const Error& error) {
            if (m_request.inputErrorsEndTheRun && (file.given || error.reason().empty()))
                throw;
            return failed(file, error, parts);
        } catch (const std::bad_alloc&) {
            return failed(file,
                Error("Not enough memory to check " + path,
                    Told{say(phrases::NotEnoughMemoryToCheck, path)}),
                parts);
        }
    }

    FileFacts readFile(
        const FileToCheck& file, bool alone, FindingSink& sink, DocumentVisitor* alongside)
    {
        CheckOptions options = m_request.options;
        // A file found in a folder or listed by an index is never a pipe, which
        // could hold the run up waiting for a writer.
        options.regularFileOnly = !file.given;
        // A thread of its own tells the findings only where nothing else is fed
        // by the reading meanwhile.
        options.sinkAside = alone && !alongside;
        // Copies are told only among several files.
        options.digest = m_severalFiles;
        const std::unique_ptr<ReportProgress> progress
            = alone && m_request.progress ? m_request.progress() : nullptr;
        NoProgress none;
        return checkFileFacts(file.path, sink, progress ? *progress : none, options, alongside);
    }

    static FileFacts failed(const FileToCheck& file, const Error& error, FileParts& parts)
    {
        const FileFacts facts = unreadableFacts(file.path);
        // A file the system would not open is a finding too, with the reason.
        std::optional<Finding> finding;
        if (!error.reason().empty())
            finding = unreadableFinding(error.toldReason(), file.refused.has_value());
        for (const auto& part : parts.parts)
            part->failed(facts, error, finding ? &*finding : nullptr);
        return facts;
    }

    const CheckRequest& m_request;
    std::span<CheckOutput* const> m_outputs;
    std::ostream& m_out;
    std::ostream& m_err;
    unsigned m_threads;
    std::size_t m_rounds = 0;
    bool m_severalFiles = false;
};

} // namespace

PublicationResult runCheck(const CheckRequest& request, std::span<CheckOutput* const> outputs,
    std::ostream& out, std::ostream& err)
{
    Run run(request, outputs, out, err);
    const PublicationResult result = checkPublication(request.inputs, request.datasetsFolder,
        [&](const std::vector<FileToCheck>& files) { return run.round(files); });
    for (CheckOutput* output : outputs)
        output->finish(result, out);
    out.flush();
    return result;
}

} // namespace esiti
