#include "uFreeUtilities.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

struct Counted : TPostFreeable
{
    explicit Counted(int &freed) : FFreed(freed) {}
    ~Counted() override { ++FFreed; }
    int &FFreed;
};

} // namespace

TEST(TFreeManager, FreesOnceWhenTheLoopDeliversIt)
{
    int freed = 0;
    TFreeManager manager;
    auto *object = new Counted(freed);
    EXPECT_TRUE(manager.PostFree(object));
    EXPECT_FALSE(manager.PostFree(object)); // already waiting
    EXPECT_FALSE(manager.PostFree(nullptr));
    EXPECT_EQ(freed, 0); // not inside the handler that posted it
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(freed, 1);
    QCoreApplication::sendPostedEvents(); // the second message finds nothing to do
    EXPECT_EQ(freed, 1);
}

TEST(TFreeManager, ObjectsStillWaitingAreFreedWithTheManager)
{
    int freed = 0;
    {
        TFreeManager manager;
        manager.PostFree(new Counted(freed));
        manager.PostFree(new Counted(freed));
    }
    EXPECT_EQ(freed, 2);
    QCoreApplication::sendPostedEvents(); // the posted calls of a gone manager are dropped
    EXPECT_EQ(freed, 2);
}

TEST(TFreeManager, AnObjectItsOwnerFreedFirstIsNotFreedAgain)
{
    int freed = 0;
    auto *object = new Counted(freed);
    EXPECT_TRUE(PostFree(object));
    EXPECT_TRUE(GlobalFreeManager()->IsWaiting(object));
    delete object; // the owner frees it after all: its destructor withdraws it
    EXPECT_FALSE(GlobalFreeManager()->IsWaiting(object));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(freed, 1);
}
