// The start screen's notice that progress is not being saved, in the real
// game: shown when the storage refuses from the start or fails during play,
// hidden while it keeps what it is given.

#include <gtest/gtest.h>

#include "backends/common/session.h"
#include "screens/menu.h"
#include "screens/storage_notice.h"
#include "screens/ui_manager.h"

namespace {

// A store that refuses everything, like a browser in private mode.
class RefusingStorage : public Platform::MemoryStorage {
public:
    bool Refused() const override { return true; }
    bool Write(std::string_view) override { return false; }
};

struct Game {
    Platform::MemoryStorage* storage;
    Ornel::Backends::Session session;

    explicit Game(std::unique_ptr<Platform::MemoryStorage> store)
        : storage(store.get())
        , session(Parts(std::move(store)))
    {
        EXPECT_TRUE(session.Open());
        Run(180);
    }
    static Ornel::Backends::SessionParts Parts(std::unique_ptr<Platform::MemoryStorage> store)
    {
        Ornel::Backends::SessionParts parts;
        parts.storage = std::move(store);
        return parts;
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            session.Frame(1.f / 60.f);
        }
    }
    Platform::Object* Notice()
    {
        auto* component = session.GetEngine().FindObjectOfType<Framewright::UI::StorageNotice>(true);
        return component != nullptr ? component->notice.Get() : nullptr;
    }
    bool StartScreenOpen() const
    {
        auto* ui = Framewright::UI::UIManager::Instance;
        if (ui == nullptr || ui->MenuManager() == nullptr) {
            return false;
        }
        for (auto* menu : ui->MenuManager()->AllOpenedMenus()) {
            if (menu->MenuName() == Framewright::UI::MenuName::Start) {
                return true;
            }
        }
        return false;
    }
};

TEST(StorageNotice, ShownOnTheStartScreenOnlyWhileProgressIsNotSaved)
{
    struct Case {
        const char* name;
        bool refusing;
        bool shown;
    };
    for (const Case& c : {Case {"a working store", false, false}, Case {"private mode", true, true}}) {
        SCOPED_TRACE(c.name);
        Game game(
            c.refusing ? std::make_unique<RefusingStorage>() : std::make_unique<Platform::MemoryStorage>());
        ASSERT_TRUE(game.StartScreenOpen());
        ASSERT_NE(game.Notice(), nullptr);
        EXPECT_EQ(game.Notice()->ActiveInHierarchy(), c.shown);
    }
}

TEST(StorageNotice, AppearsWhenAWriteFailsDuringPlayAndGoesWhenOneSucceeds)
{
    Game game(std::make_unique<Platform::MemoryStorage>());
    ASSERT_TRUE(game.StartScreenOpen());
    game.storage->failWrites = true;
    // Written at the end of the frame: the notice follows in the next one.
    game.session.GetEngine().Prefs().SetInt("NoticeProbe", 1);
    game.Run(2);
    EXPECT_TRUE(game.Notice()->ActiveInHierarchy());
    game.storage->failWrites = false;
    game.session.GetEngine().Prefs().SetInt("NoticeProbe", 2);
    game.Run(2);
    EXPECT_FALSE(game.Notice()->ActiveInHierarchy());
}

} // namespace
