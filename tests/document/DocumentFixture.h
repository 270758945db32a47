// A document with scripted prompts, a fixed clock and a settings file in a
// temporary folder: the command flows without a window.
#pragma once

#include "../DocumentSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zorozod::test {

class DocumentFlow : public testing::Test, public Workspace {
protected:
    ScriptedPrompts prompts;
    std::unique_ptr<Document> doc;

    void TearDown() override { EXPECT_TRUE(prompts.answered()) << "answers left unused"; }

    // A command of the document, run as the editor runs it (see Perform).
    template <class Command, class... Args>
    auto run(Command command, Args&&... args) {
        return Perform(prompts, [&] { return std::invoke(command, *doc, std::forward<Args>(args)...); });
    }

    // A new document, after the start-up reading of the settings.
    Document& start() {
        doc = std::make_unique<Document>(prompts, settings);
        Perform(prompts, [&] { doc->readStartupSettings(); });
        return *doc;
    }

    // A document with this table open, from a file of this name.
    Document& openWith(const std::string& name, const AbsenceTable& table) {
        const std::string path = writeBox(name, table);
        Document& d = start();
        prompts.files.push_back(path);
        run(&Document::open);
        prompts.take();
        return d;
    }

    std::vector<std::string> codes() const { return Codes(doc->table()); }
};

}  // namespace zorozod::test
