// Scene files, scene loads at the end of the frame, objects that survive loads, templates and
// Instantiate, and the messages a faulty scene file gets.
#include <gtest/gtest.h>

#include "support/TestComponents.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace dirtline::test {
namespace {

// Journal and log outlive a single test, so they are emptied after the component types are
// registered and before a scene is loaded.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() : engine(testConfig("scenes")) {
        registerTestComponents(engine);
        journal().clear();
        Log::clear();
    }
    Engine engine;
};

TEST_F(SceneTest, LoadsObjectsFieldsAndReferencesFromAFile) {
    ASSERT_TRUE(engine.scenes().loadNow("Basic"));
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty log.
    EXPECT_TRUE(Log::entries().empty()) << Log::entries().front().text;
    GameObject* car = engine.Find("Car");
    GameObject* wheel = engine.Find("Car/Wheel");
    ASSERT_TRUE(car && wheel);
    EXPECT_EQ(car->tag(), "Player");
    // The file gives a layer by name; the object stores the number that the engine's layer table
    // assigns to it.
    EXPECT_EQ(car->layer(), engine.layers().NameToLayer("Actors"));
    EXPECT_NEAR(wheel->transform().position().x, 11.0f, 1e-5f);  // parent turned 90 degrees
    EXPECT_EQ(car->GetComponent<Recorder>()->value, 7);
    EXPECT_FALSE(wheel->GetComponent<Recorder>()->enabled());

    auto* holder = engine.FindObjectOfType<Holder>();
    // References are written as paths in the file and must come out as pointers to the very
    // objects found in the scene.
    EXPECT_EQ(holder->target, wheel);
    EXPECT_EQ(holder->recorder, wheel->GetComponent<Recorder>());
    // An empty reference keeps its place in the list as null.
    EXPECT_EQ(holder->targets, (std::vector<GameObject*>{car, wheel, nullptr}));
    EXPECT_EQ(holder->numbers, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(holder->offset, glm::vec3(1, 2, 3));
    // Awake ran once every field was set; the disabled wheel awoke but was not enabled.
    EXPECT_EQ(filtered("Wheel:"), std::vector<std::string>{"Wheel:Awake"});
}

TEST_F(SceneTest, ALoadRequestTakesEffectAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    ASSERT_TRUE(engine.scenes().loadNow("Basic"));
    GameObject& keeper = engine.CreateGameObject("Keeper");
    keeper.AddComponent<Recorder>();
    // The mark goes on the object itself, which then stays through both scene changes below.
    engine.DontDestroyOnLoad(keeper);
    engine.frame();

    engine.scenes().LoadScene("Second");
    // LoadScene has only recorded the request: the old scene is still the active one and its
    // objects can still be found.
    EXPECT_EQ(engine.scenes().activeSceneName(), "Basic");
    EXPECT_NE(engine.Find("Car"), nullptr);
    journal().clear();
    engine.frame();
    EXPECT_EQ(engine.scenes().activeSceneName(), "Second");
    EXPECT_EQ(engine.Find("Car"), nullptr);
    // Comparing addresses shows that the keeper is the same object, not one made again under the
    // old name.
    EXPECT_EQ(engine.Find("Keeper"), &keeper);
    EXPECT_NE(engine.Find("Other"), nullptr);
    EXPECT_EQ(filtered("Car:OnDestroy").size(), 1u);
    EXPECT_TRUE(filtered("Keeper:OnDestroy").empty());

    engine.scenes().LoadScene("Basic");  // and back: the keeper still survives
    engine.frame();
    EXPECT_EQ(engine.Find("Keeper"), &keeper);
    // The immediate load counts as well: Basic, Second, then Basic again.
    EXPECT_EQ(engine.scenes().loadCount(), 3u);
}

TEST_F(SceneTest, UnknownSceneNamesAndBrokenFilesLeaveTheCurrentScene) {
    ASSERT_TRUE(engine.scenes().loadNow("Second"));
    // The argument is looked up as a name in the scene list, not opened as a path. An unlisted
    // name is refused on the spot, so no load is left pending.
    engine.scenes().LoadScene("../scenes/Second");
    EXPECT_TRUE(Log::contains(LogLevel::Error, "LoadScene: no scene named '../scenes/Second' in the scene list"));
    EXPECT_FALSE(engine.scenes().pendingLoad());
    // This name is in the list, so the request is accepted and the bad file is discovered at the
    // end of the frame. The old scene must still be whole then, which means the file is read
    // before anything is torn down.
    engine.scenes().LoadScene("Broken");
    engine.frame();
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Broken.json: not valid JSON"));
    EXPECT_EQ(engine.scenes().activeSceneName(), "Second");
    EXPECT_NE(engine.Find("Other"), nullptr);
}

TEST_F(SceneTest, FaultsInASceneFileNameFileObjectAndFieldAndTheRestStillLoads) {
    ASSERT_TRUE(engine.scenes().loadNow("Errors"));
    const std::string file = "Errors.json: object 'Bad'";
    // One object collects faults of many kinds, so each message also shows that the faults before
    // it did not stop the reading. In 'numbers/1' the part after the slash is the index of the bad
    // element, counted from 0.
    for (const std::string& expected : {
             file + ": unknown key 'colour'",
             file + ": unknown layer \"NoSuchLayer\"",
             file + ": unknown component type 'NoSuchComponent'",
             file + ", component Recorder, field 'value': expected a 32-bit integer, got string \"three\"",
             file + ", component Recorder: unknown field 'lable'",
             file + ", component Holder, field 'target': no object at path 'Nowhere/Thing'",
             file + ", component Holder, field 'recorder': object 'Empty' has no Recorder",
             file + ", component Holder, field 'offset': expected an array of 3 numbers",
             file + ", component Holder, field 'numbers/1': expected a 32-bit integer, got number 2.5",
         })
        EXPECT_TRUE(Log::contains(LogLevel::Error, expected)) << expected;
    EXPECT_EQ(engine.Find("Good")->GetComponent<Recorder>()->value, 3);
    auto* bad = engine.Find("Bad")->GetComponent<Recorder>();
    EXPECT_EQ(bad->value, 0);        // kept its default
    EXPECT_EQ(bad->label, "kept");   // the good field of the same component
}

// The source holds references of two kinds: to objects within the copied tree, which must point
// into the copy afterwards, and to an object outside it, which must stay as they are.
TEST_F(SceneTest, InstantiateCopiesFieldsAndRelinksReferencesInsideTheCopy) {
    GameObject& outside = engine.CreateGameObject("Outside");
    GameObject& root = engine.CreateGameObject("Root");
    GameObject& child = engine.CreateGameObject("Child", &root.transform());
    auto* childRecorder = child.AddComponent<Recorder>();
    childRecorder->value = 42;
    auto* holder = root.AddComponent<Holder>();
    holder->target = &child;
    holder->recorder = childRecorder;
    holder->targets = {&outside, &root};
    holder->speed = 9.0f;

    GameObject& copy = engine.Instantiate(root, {5, 0, 0}, eulerDegrees({0, 180, 0}));
    // Transform::Find gives null when there is no such child, so the result is tested before its
    // object is taken.
    GameObject* copiedChild = copy.transform().Find("Child") ? &copy.transform().Find("Child")->gameObject() : nullptr;
    ASSERT_NE(copiedChild, nullptr);
    // Being found under the copy is not enough: the child must be a new object and not the
    // original one shared between two parents.
    ASSERT_NE(copiedChild, &child);
    auto* copiedHolder = copy.GetComponent<Holder>();
    EXPECT_EQ(copiedHolder->target, copiedChild);
    EXPECT_EQ(copiedHolder->recorder, copiedChild->GetComponent<Recorder>());
    // The list has both kinds in one field: "Outside" is kept, while the root's reference to
    // itself becomes the copy.
    EXPECT_EQ(copiedHolder->targets, (std::vector<GameObject*>{&outside, &copy}));  // outside stays outside
    EXPECT_EQ(copiedHolder->speed, 9.0f);
    EXPECT_EQ(copiedChild->GetComponent<Recorder>()->value, 42);
    EXPECT_EQ(copy.transform().position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(holder->target, &child);  // the original is untouched
}

TEST_F(SceneTest, ASceneObjectMadeFromATemplateTakesTheEntrysKeysOnTop) {
    ASSERT_TRUE(engine.scenes().loadNow("Templated"));
    GameObject* crate = engine.Find("BigCrate");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(crate->GetComponent<Holder>()->target, engine.Find("BigCrate/Lid"));  // relinked inside the copy
    EXPECT_EQ(crate->GetComponent<Holder>()->speed, 4.0f);
    EXPECT_EQ(crate->GetComponent<Recorder>()->value, 9);
    EXPECT_NE(engine.Find("BigCrate/Sticker"), nullptr);
    // Another object of the scene can refer by path to something that exists only because the
    // template was copied.
    EXPECT_EQ(engine.Find("Watcher")->GetComponent<Holder>()->target, engine.Find("BigCrate/Lid"));

    EXPECT_TRUE(Log::contains(LogLevel::Error, "Templated.json: object 2: no template 'things/NoSuchThing'"));
    EXPECT_TRUE(Log::contains(LogLevel::Error, "template 'things/Loop' includes itself"));
    // The self-inclusion is reported and cut off there. The object that named the template is
    // still made.
    EXPECT_NE(engine.Find("Loop"), nullptr);
}

TEST_F(SceneTest, OverridesChangeOneCopysFieldsDownToNestedTemplatesAndLeaveTheTemplateAlone) {
    ASSERT_TRUE(engine.scenes().loadNow("Overridden"));
    // Both steps are dereferenced unchecked, so a path given here must exist in the loaded scene.
    auto recorder = [&](const char* path) { return engine.Find(path)->GetComponent<Recorder>(); };
    EXPECT_EQ(recorder("Left")->value, 10);
    EXPECT_EQ(recorder("Left")->label, "shelf");  // fields not named keep the template's
    auto* board = engine.Find("Left/Board")->GetComponent<Holder>();
    EXPECT_EQ(board->numbers, std::vector<int>{7});  // a list goes whole
    EXPECT_EQ(board->speed, 2.0f);
    EXPECT_EQ(board->target, engine.Find("Left/Board/Nail"));  // a field the template left out
    EXPECT_EQ(recorder("Left/Board/Nail")->label, "set");
    EXPECT_FALSE(recorder("Left/Board/Nail")->enabled());
    EXPECT_EQ(recorder("Left/Crate/Lid")->value, 5);           // the outer override wins
    EXPECT_EQ(recorder("Left/Crate/Lid")->label, "shelf lid");  // beside the inner one's other fields
    // Inside the nested crate, the enclosing template's own root name still finds its objects.
    EXPECT_EQ(engine.Find("Left/Crate")->GetComponent<Holder>()->target, engine.Find("Left/Board"));

    // The second shelf in the same scene shows the template's own values, so the changes to Left
    // did not leak into its sibling.
    EXPECT_EQ(recorder("Right")->value, 1);
    EXPECT_EQ(engine.Find("Right/Board")->GetComponent<Holder>()->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(recorder("Right/Crate/Lid")->value, 2);
    GameObject* shared = engine.resources().Load("things/Shelf");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetComponent<Recorder>()->value, 1);
    // The template is read directly, since the two scene copies alone could not show whether it
    // had been written to.
    EXPECT_EQ(shared->transform().Find("Crate/Lid")->gameObject().GetComponent<Recorder>()->value, 2);
    GameObject* crate = engine.resources().Load("things/Crate");
    // The lid's value passes through three layers: 1 in the crate template, 2 as the shelf
    // template overrides it, and 5 where the scene overrides it for Left. Each layer leaves the
    // ones beneath it unchanged.
    EXPECT_EQ(crate->transform().Find("Lid")->gameObject().GetComponent<Recorder>()->value, 1);
}

TEST_F(SceneTest, AFaultyOverrideNamesFileEntryAndKeyAndTheCopyStillLoads) {
    ASSERT_TRUE(engine.scenes().loadNow("Overridden"));
    const std::string entry = "Overridden.json: object 2 (template 'things/Shelf'): override ";
    // The messages cover the key (path, component type, form), the number of matching components,
    // the value, and the overrides block itself. They all come from one load, so one bad entry
    // does not hide the next.
    for (const std::string& expected : std::vector<std::string>{
             entry + "'Nowhere:Recorder': no object at path 'Nowhere'",
             entry + "'Board/Nail:Holder': no Holder component on 'Board/Nail'",
             entry + "'Board:Recorder': the value must be an object of fields, got number",
             entry + "'Twins:Recorder': 2 Recorder components on 'Twins'; an override needs exactly one",
             entry + "'Board': a key is an object path, ':' and a component type",
             entry + "'Board:Holder': an override cannot change a component's type",
             // handed on to the nested crate, which names its own entry
             "(template 'things/Crate'): override 'Hinge:Recorder': no object at path 'Hinge'",
             "Overridden.json: object 'Faulty/Board/Nail', component Recorder: unknown field 'lable'",
             "Overridden.json: object 3 (template 'things/Shelf'): 'overrides' must be an object, got number",
         })
        EXPECT_TRUE(Log::contains(LogLevel::Error, expected)) << expected;
    auto recorder = [&](const char* path) { return engine.Find(path)->GetComponent<Recorder>(); };
    // 1 is the root value of the shelf template, and the lid below still has the shelf's 2:
    // refused entries leave what the template had.
    EXPECT_EQ(recorder("Faulty")->value, 1);
    EXPECT_EQ(recorder("Faulty/Board")->value, 2);
    // The entry that tried to change the component's type must not have removed or replaced the
    // Holder.
    EXPECT_NE(engine.Find("Faulty/Board")->GetComponent<Holder>(), nullptr);
    EXPECT_EQ(recorder("Faulty/Board/Nail")->value, 3);
    EXPECT_EQ(recorder("Faulty/Crate/Lid")->value, 2);
    EXPECT_EQ(recorder("Odd")->value, 1);
    EXPECT_EQ(recorder("Left")->value, 10);  // the faulty copy does not spoil the good one
}

// Overrides in a scene start at the base scene's objects and can reach into the templates those
// objects are made from. References are resolved over base and added objects together.
TEST_F(SceneTest, ASceneBuiltOnABaseSceneTakesItsOverridesAndAddsItsOwnObjects) {
    ASSERT_TRUE(engine.scenes().loadNow("FromBase"));
    EXPECT_EQ(engine.Find("Floor")->GetComponent<Recorder>()->value, 2);
    EXPECT_EQ(engine.Find("Crate/Lid")->GetComponent<Recorder>()->value, 6);  // through the crate's template
    EXPECT_EQ(engine.Find("Crate")->GetComponent<Holder>()->target, engine.Find("Crate/Lid"));
    EXPECT_EQ(engine.Find("Watcher")->GetComponent<Holder>()->target, engine.Find("Extra"));
    // The load above returned true although these two entries were refused: a bad override costs
    // only itself.
    for (const std::string& expected : std::vector<std::string>{
             "FromBase.json: override ':Recorder': the path must start at one of the scene's objects",
             "FromBase.json: override 'Ceiling:Recorder': no object at path 'Ceiling'",
         })
        EXPECT_TRUE(Log::contains(LogLevel::Error, expected)) << expected;
}

// Without its base a scene would be an empty world: it is refused like a file that cannot be read.
TEST_F(SceneTest, ASceneWhoseBaseSceneCannotBeReadLeavesTheCurrentScene) {
    // A scene must already be in place, or there would be nothing to show that a refused load
    // leaves it alone.
    ASSERT_TRUE(engine.scenes().loadNow("FromBase"));
    for (const auto& [scene, expected] : std::vector<std::pair<std::string, std::string>>{
             {"MissingBase", "MissingBase.json: no base scene 'things/NoRoom'"},
             {"BadBase", "BadBase.json: base scene 'things/Crate' must hold an \"objects\" list"},
         }) {
        // FromBase logs errors of its own, and the first round adds another. Clearing here ties
        // the expected message to the load that follows.
        Log::clear();
        EXPECT_FALSE(engine.scenes().loadNow(scene));
        EXPECT_TRUE(Log::contains(LogLevel::Error, expected)) << expected;
        EXPECT_EQ(engine.scenes().activeSceneName(), "FromBase");
        EXPECT_NE(engine.Find("Floor"), nullptr);
    }
    // The refusal must come before objects are made, so neither of these names may be found in the
    // world.
    EXPECT_EQ(engine.Find("Never"), nullptr);
    EXPECT_EQ(engine.Find("Alone"), nullptr);
}

TEST_F(SceneTest, TemplatesAreSharedNeverLiveAndCopiedOnInstantiate) {
    GameObject* crate = engine.resources().Load("things/Crate");
    ASSERT_NE(crate, nullptr);
    // The second Load returns the same pointer, so a template is built once and shared by whoever
    // asks for it.
    EXPECT_EQ(engine.resources().Load("things/Crate"), crate);
    EXPECT_TRUE(crate->isTemplate());
    // The template carries a Holder, yet a search by type does not see it.
    EXPECT_EQ(engine.FindObjectOfType<Holder>(), nullptr);  // not in the scene
    crate->GetComponent<Holder>()->speed = 12.0f;           // tuning reaches later copies

    // Both copies are made after the speed was changed. glm::quat takes w first, so (1, 0, 0, 0)
    // is the identity rotation.
    GameObject& a = engine.Instantiate(*crate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    GameObject& b = engine.Instantiate(*crate, {3, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(a.GetComponent<Holder>()->speed, 12.0f);
    // The reference leads to this copy's own lid, not to the template's or to that of the first
    // copy.
    EXPECT_EQ(b.GetComponent<Holder>()->target, &b.transform().Find("Lid")->gameObject());
    EXPECT_EQ(filtered("Lid:Awake").size(), 2u);  // the copies live, the template does not

    EXPECT_EQ(engine.resources().Load("things/Missing"), nullptr);
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Resources: no template 'things/Missing'"));
    // A path that climbs out with ".." gets its own refusal, with a message different from that of
    // a name that is merely unknown.
    EXPECT_EQ(engine.resources().Load("../scenes/Basic"), nullptr);
    EXPECT_TRUE(Log::contains(LogLevel::Error, "Resources: refused template path '../scenes/Basic'"));
}

}  // namespace
}  // namespace dirtline::test

namespace dirtline::test {
namespace {

// The kept lists of a type's components follow objects as they come and go, templates' copies
// and subclasses included, and FirstOfType answers as a search of the scene would.
TEST(ComponentListsTest, AListFollowsComponentsAsTheyComeAndGo) {
    Engine engine(testConfig("component-lists"));
    registerTestComponents(engine);
    GameObject& early = engine.CreateGameObject("Early");
    Recorder* first = early.AddComponent<Recorder>();
    // The reference is kept for the rest of the test: the engine updates this same vector in
    // place, so later checks read it without asking again.
    const std::vector<Recorder*>& list = engine.ComponentsOfType<Recorder>();
    EXPECT_EQ(list, (std::vector<Recorder*>{first})) << "started from the objects alive then";

    GameObject& later = engine.CreateGameObject("Later");
    // Created as the derived type but listed under Recorder, so the list takes in subclasses.
    Recorder* derived = later.AddComponent<EarlyRecorder>();
    GameObject& copy = engine.Instantiate(later);
    Recorder* copied = copy.GetComponent<Recorder>();
    // Entries stand in the order the components were added, with the copy made by Instantiate at
    // the end.
    EXPECT_EQ(list, (std::vector<Recorder*>{first, derived, copied}));
    EXPECT_EQ(engine.FirstOfType<Recorder>(), first);

    early.SetActive(false);
    EXPECT_EQ(list.size(), 3u) << "an inactive one stays listed";
    EXPECT_EQ(engine.FirstOfType<Recorder>(), derived) << "but is not found";
    EXPECT_EQ(engine.FirstOfType<Recorder>(), engine.FindObjectOfType<Recorder>());

    engine.Destroy(later);
    // Destroy has only marked the object. The first entry is inactive and the second is doomed, so
    // the search moves on to the third.
    EXPECT_EQ(engine.FirstOfType<Recorder>(), copied) << "a doomed one is not found either";
    // Only the component is destroyed here; the deletion of a whole object was requested above,
    // and the same frame settles both.
    engine.Destroy(*first);
    engine.frame();
    EXPECT_EQ(list, (std::vector<Recorder*>{copied})) << "deleted ones leave at the end of the frame";
}

}  // namespace
}  // namespace dirtline::test
