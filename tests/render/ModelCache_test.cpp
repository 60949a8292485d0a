// The model cache: one load per name, failures remembered, 32 names at most, names compared
// byte for byte.
#include "render/ModelCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/tools/ModelFixtures.h"

namespace {

class ModelCacheTest : public ::testing::Test {
protected:
    void SetUp() override { FreeModels(); }
    void TearDown() override { FreeModels(); }

    // An archive holding the given model names, as theArchive; the previous one is replaced.
    void UseArchive(std::initializer_list<std::string> names) {
        archive_ =
            std::make_unique<TestArchive>(TestArchiveName(std::to_string(++archives_).c_str()));
        for (const std::string& name : names) {
            archive_->AddModel(name, WriteN3d(OneBatchModel(TestMaterial(0.0f))));
        }
        archive_->Open();
    }

    std::unique_ptr<TestArchive> archive_;
    int archives_ = 0;
};

TEST_F(ModelCacheTest, SameNameIsLoadedOnce) {
    UseArchive({"Vessel.n3d"});
    CModel* first = GetModel("Vessel.n3d");
    ASSERT_NE(first, nullptr);
    UseArchive({});  // a second load would fail now
    EXPECT_EQ(GetModel("Vessel.n3d"), first);
}

TEST_F(ModelCacheTest, FailedNameIsRememberedUntilFreed) {
    UseArchive({});
    EXPECT_EQ(GetModel("Late.n3d"), nullptr);
    UseArchive({"Late.n3d"});
    EXPECT_EQ(GetModel("Late.n3d"), nullptr);
    FreeModels();
    EXPECT_NE(GetModel("Late.n3d"), nullptr);
}

// The archive finds "a.n3d" for "A.n3d" too, but the cache keeps them apart.
TEST_F(ModelCacheTest, NamesDifferingInCaseAreSeparateEntries) {
    UseArchive({"a.n3d"});
    CModel* lower = GetModel("a.n3d");
    CModel* upper = GetModel("A.n3d");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
}

TEST_F(ModelCacheTest, FullCacheGivesNoneButKeepsWhatItHolds) {
    UseArchive({"Kept.n3d", "Extra.n3d"});
    CModel* kept = GetModel("Kept.n3d");
    ASSERT_NE(kept, nullptr);
    // Failed names fill slots as well as loaded ones.
    for (int i = 1; i < CModelCache::kSlots; ++i) {
        EXPECT_EQ(GetModel("Missing" + std::to_string(i) + ".n3d"), nullptr);
    }
    EXPECT_EQ(GetModel("Extra.n3d"), nullptr);
    EXPECT_EQ(GetModel("Kept.n3d"), kept);
    FreeModels();
    EXPECT_NE(GetModel("Extra.n3d"), nullptr);
}

}  // namespace
