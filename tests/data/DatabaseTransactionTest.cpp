// Writes grouped by DatabaseManager::RunInTransaction: kept together when
// the steps return, undone together when they throw, inner calls nesting.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "data/DatabaseManager.hpp"
#include "data/OwnedGoldModel.hpp"
#include "data/OwnedPetModel.hpp"

namespace fp {
namespace {

// Each test saves a coin count and a pet level, overwrites one or both in a lambda run by the
// manager, then reads the rows back to see which values survived. The manager's state is static
// and outlives a test object, so the fixture closes it on both sides of a test and sets the serial
// source before the first save. The helpers are static so that lambdas without captures can call
// them.
class DatabaseTransactionTest : public testing::Test {
protected:
    void SetUp() override {
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource([] { return std::optional<std::string>("u1"); });
    }
    void TearDown() override {
        DatabaseManager::Close();
        DatabaseManager::SetSerialSource(nullptr);
    }
    static DatabaseManager& Db() { return DatabaseManager::Instance(); }
    static void SaveCoins(int num) {
        // Starts from the stored row, so that fields not set here keep their values; the first
        // save starts from a default model.
        OwnedGoldModel gold = Db().QueryModel<OwnedGoldModel>().value_or(OwnedGoldModel{});
        gold.sn = "u1";
        gold.num = num;
        Db().InsertModel(gold, true);
    }
    static void SavePet(int level) {
        OwnedPetModel pet = Db().QueryModel<OwnedPetModel>().value_or(OwnedPetModel{});
        pet.sn = "u1";
        pet.level = level;
        Db().InsertModel(pet, true);
    }
    // Dereferences the query result unchecked, so a save must have come before.
    static int Coins() { return Db().QueryModel<OwnedGoldModel>()->num; }
    static int Level() { return Db().QueryModel<OwnedPetModel>()->level; }
};

TEST_F(DatabaseTransactionTest, StepsThatReturnKeepEveryWrite) {
    SaveCoins(10);
    SavePet(1);
    Db().RunInTransaction([] {
        SaveCoins(5);
        SavePet(2);
    });
    EXPECT_EQ(Coins(), 5);
    EXPECT_EQ(Level(), 2);
}

TEST_F(DatabaseTransactionTest, AFailureUndoesEveryWriteAndReachesTheCaller) {
    SaveCoins(10);
    SavePet(1);
    EXPECT_THROW(Db().RunInTransaction([] {
        SaveCoins(5);
        SavePet(2);
        throw std::runtime_error("stopped");
    }),
                 std::runtime_error);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Level(), 1);
    // The file is out of the transaction: a later save stands on its own.
    SaveCoins(3);
    // Closing first means the 3 has to come from what was stored, not from the connection that
    // wrote it.
    DatabaseManager::Close();
    EXPECT_EQ(Coins(), 3);
}

TEST_F(DatabaseTransactionTest, AnInnerFailureUndoesOnlyTheInnerWrites) {
    SaveCoins(10);
    SavePet(1);
    Db().RunInTransaction([] {
        SaveCoins(5);
        // Caught inside the outer lambda, so the outer call still returns normally and keeps its
        // 5.
        EXPECT_THROW(Db().RunInTransaction([] {
            SavePet(2);
            throw std::runtime_error("inner");
        }),
                     std::runtime_error);
    });
    EXPECT_EQ(Coins(), 5);
    EXPECT_EQ(Level(), 1);
}

TEST_F(DatabaseTransactionTest, AnOuterFailureUndoesTheInnerWritesToo) {
    SaveCoins(10);
    SavePet(1);
    EXPECT_THROW(Db().RunInTransaction([] {
        // The inner call has already succeeded here; only the later throw takes its level 2 back
        // to 1.
        Db().RunInTransaction([] { SavePet(2); });
        throw std::runtime_error("outer");
    }),
                 std::runtime_error);
    EXPECT_EQ(Level(), 1);
}

}  // namespace
}  // namespace fp
