// The window under a virtual X server (Xvfb) with Mesa's software OpenGL: the game draws its
// test scene into a screenshot, the interface pass, post effect, quality levels and 32-bit
// indices show in the pixels, and without a display the game says so in one line.
#include "support/DriverLeaks.h"
#include "game/MapModels.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TestScene.h"
#include "platform/render/Window.h"
#include "voxel/AutoCreateMap.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

// Checks what is drawn by looking at pixels in saved PNG files. Some tests start the game as a
// separate process through Spawn, with a hand-made environment, and judge its exit code, stderr
// and screenshot. The others open a window in this process, build a scene and take pictures one
// frame at a time. Both kinds of window test share a single Xvfb process, started when the first
// of them asks for it; where it cannot start, they skip with its reason. Colours are compared as
// block averages or with tolerances, so small shading differences do not matter.
extern char** environ;

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Rgb {
    double r, g, b;
};

// Mean colour of a w×h block with its top-left corner at (x, y), y down.
Rgb Mean(const Image& img, int x, int y, int w, int h) {
    // The block must lie inside the picture and have an area above zero: nothing here clips it,
    // and n is the divisor. Alpha is left out of the mean.
    Rgb m{0, 0, 0};
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint8_t* p = &img.rgba[(size_t(j) * img.width + i) * 4];
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
        }
    const double n = double(w) * h;
    return {m.r / n, m.g / n, m.b / n};
}

struct ProcessResult {
    // Stays -1 when the program could not be started at all, which no real exit status can equal.
    int exitCode = -1;
    std::string err;
};

// Runs a program with `env` as its whole environment; stderr is collected.
ProcessResult Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    // Stderr goes to a file, not a pipe, so a child that writes a lot cannot block while the
    // parent sits in waitpid. The pid in the name keeps parallel test programs apart.
    const fs::path errFile = fs::temp_directory_path() / ("render_test_err_" + std::to_string(getpid()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // These arrays only borrow the characters of args and env, which outlive the posix_spawn call.
    // Both need a closing null pointer, as that is how their length is found.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    ProcessResult run;
    // posix_spawn does not search PATH, so args[0] has to be a path to the program.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal gets 128 plus the signal number, as in a shell: SIGSEGV, 11,
        // becomes 139. A crash therefore cannot pass for the exit code 1 that the failure tests
        // expect.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errFile);
    std::stringstream s;
    // With an empty file this sets the failbit on s, yet str() still returns the empty text, so
    // silence on stderr needs no special case.
    s << in.rdbuf();
    run.err = s.str();
    fs::remove(errFile);
    return run;
}

// Returns the full path because posix_spawn needs one; the first executable match wins, and an
// empty string means none was found.
std::string FindXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        fs::path p = fs::path(dir) / "Xvfb";
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

// One virtual X server for the whole program; it picks a free display number itself and
// writes it to a pipe (-displayfd), so parallel test programs never collide.
class XServer {
  public:
    // The static is built on the first call and destroyed at program exit, so the tests pay for
    // one server start and the destructor ends it. The mark is set before the server is built.
    static XServer& Get() {
        testing_support::MarkGraphicsDriverUsed();
        static XServer server;
        return server;
    }
    bool running() const { return pid_ > 0; }
    const std::string& display() const { return display_; }
    const std::string& problem() const { return problem_; }
    // Waiting after the signal reaps the child, so the server has ended before this program does.
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    // Each early return leaves pid_ at 0 and the reason in problem_, which SetUp prints as its
    // skip message. On success pid_ is above 0 and display_ is filled.
    XServer() {
        const std::string xvfb = FindXvfb();
        if (xvfb.empty()) {
            problem_ = "Xvfb is not installed (apt-get install xvfb); window tests skipped";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            problem_ = "no pipe for Xvfb; window tests skipped";
            return;
        }
        // The child inherits the write end under the same number, since pipe() does not set
        // close-on-exec; that number is what -displayfd is given.
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {xvfb, "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own copy of the write end. Otherwise a server that dies early
        // would not produce end-of-file, and the loop below would sit out its whole timeout.
        close(fds[1]);
        if (rc != 0) {
            // After a failed spawn the pid is unspecified; zero keeps the destructor from
            // signalling some other process.
            pid_ = 0;
            close(fds[0]);
            problem_ = "Xvfb could not be started; window tests skipped";
            return;
        }
        // Read byte by byte up to the newline, waiting at most ten seconds for each byte. If the
        // server writes "99" and a newline, number is "99" and display_ becomes ":99". End-of-file
        // or a timeout ends the loop too.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        // A server without a known display is of no use, so it is stopped and reaped here.
        // Clearing pid_ then makes running() false and stops the destructor from signalling a pid
        // that may have been reused.
        if (number.empty()) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
            problem_ = "Xvfb did not report a display; window tests skipped";
            return;
        }
        display_ = ":" + number;
    }
    pid_t pid_ = 0;
    std::string display_;
    std::string problem_;
};

class WindowTest : public ::testing::Test {
  protected:
    fs::path dir;
    // GTEST_SKIP returns at once, so after a skip dir is still empty. The folder name holds the
    // pid and the test name, which keeps tests and parallel programs out of each other's files;
    // leftovers under the same name are removed first.
    void SetUp() override {
        if (!XServer::Get().running()) GTEST_SKIP() << XServer::Get().problem();
        dir = fs::temp_directory_path() / ("render_window_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, hence the check for an empty dir. Setting
        // RENDER_TEST_KEEP to any value leaves the pictures on disk to look at.
        if (!dir.empty() && !getenv("RENDER_TEST_KEEP")) fs::remove_all(dir);
    }
    // This is the child's entire environment: nothing from the developer's shell reaches the game,
    // and its home and data folders point into the test's own folder.
    std::vector<std::string> Env() const {
        // The game's own GL driver leaks are the driver's (see DriverLeaks.h).
        return {"DISPLAY=" + XServer::Get().display(), "LIBGL_ALWAYS_SOFTWARE=1", "HOME=" + dir.string(),
                "XDG_DATA_HOME=" + dir.string(), "ASAN_OPTIONS=detect_leaks=0"};
    }
};

// The game draws the sample stage into a screenshot, in the environment `env`.
void ExpectSampleStage(const fs::path& dir, std::vector<std::string> env) {
    const fs::path shot = dir / "scene.png";
    ProcessResult run = Spawn({CUBESLAYER_BIN, "--data-dir", (dir / "data").string(), "--preview", "render",
                               "--screenshot", shot.string(), "--frames", "3"},
                    env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Image img;
    ASSERT_TRUE(ReadPng(shot.string(), img));
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // Looks at one pixel in 97, about 9,500 of the 921,600. A row of 1280 is not a multiple of 97,
    // so the samples shift by 19 columns from row to row and do not stay in fixed columns.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 97)
        colours.insert(img.rgba[i] | img.rgba[i + 1] << 8 | img.rgba[i + 2] << 16);
    EXPECT_GT(colours.size(), 200u) << "the picture is (nearly) one flat colour";

    struct Region {
        const char* what;
        int x, y;
        bool (*looksRight)(Rgb);
    };
    // The conditions compare channels with each other by wide margins, so lighting may change the
    // brightness without failing them. Each block is 30 by 20 pixels from its corner; the cube's
    // covers x 610 to 639 and y 350 to 369, beside the middle of the picture.
    const Region regions[] = {
        {"sky at the top: blue above red", 600, 10, [](Rgb c) { return c.b > 170 && c.b > c.r + 30; }},
        {"centre cube: red", 610, 350, [](Rgb c) { return c.r > 150 && c.r > c.g + 90 && c.r > c.b + 90; }},
        {"floor at the bottom: green", 600, 680, [](Rgb c) { return c.g > 100 && c.g > c.r + 30 && c.g > c.b + 30; }},
        {"floor on the left: green", 60, 500, [](Rgb c) { return c.g > 100 && c.g > c.r + 30 && c.g > c.b + 30; }},
    };
    for (const Region& r : regions) {
        const Rgb c = Mean(img, r.x, r.y, 30, 20);
        EXPECT_TRUE(r.looksRight(c)) << r.what << ": mean (" << c.r << ", " << c.g << ", " << c.b << ")";
    }
}

TEST_F(WindowTest, GameDrawsTheSampleStageIntoAScreenshot) {
    ExpectSampleStage(dir, Env());
}

// A driver without desktop OpenGL 3.3 (a phone's, a browser's) still runs the game through
// OpenGL ES 3.0 and its GLSL ES shaders.
TEST_F(WindowTest, DriverWithoutOpenGl33DrawsThroughOpenGlEs) {
    std::vector<std::string> env = Env();
    // The ES version is left as it is, so an ES 3.0 context can still be had. The test that
    // expects a refusal lowers both.
    env.push_back("MESA_GL_VERSION_OVERRIDE=3.0");
    ExpectSampleStage(dir, env);
}

// Exactly one line of the game's own log, naming what is missing and suggesting --headless.
void ExpectOneClearLine(const ProcessResult& run, const std::string& missing) {
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    // The sound library may add its own complaints about a missing device; ours are counted.
    size_t ours = 0;
    // Counts the occurrences of the marker; searching on from at + 1 moves past the one just
    // found.
    for (size_t at = run.err.find("[error]"); at != std::string::npos; at = run.err.find("[error]", at + 1)) ++ours;
    EXPECT_EQ(ours, 1u) << run.err;
}

// A plain TEST without the fixture, so it runs even where Xvfb is missing. The child's environment
// holds HOME alone, and thus no DISPLAY, whatever this process has set.
TEST(WindowWithoutDisplay, SaysWhatIsMissingInOneLineAndFails) {
    fs::path data = fs::temp_directory_path() / ("render_nodisplay_" + std::to_string(getpid()));
    ProcessResult run =
        Spawn({CUBESLAYER_BIN, "--data-dir", data.string(), "--preview", "render", "--frames", "2"},
              {"HOME=" + data.string()});
    fs::remove_all(data);
    ExpectOneClearLine(run, "no display");
}

TEST_F(WindowTest, DriverWithoutOpenGl33OrEs30SaysSoInOneLine) {
    std::vector<std::string> env = Env();
    env.push_back("MESA_GL_VERSION_OVERRIDE=3.0"); // Mesa then offers no 3.3 core context
    env.push_back("MESA_GLES_VERSION_OVERRIDE=2.0"); // and no ES 3.0 one
    ProcessResult run =
        Spawn({CUBESLAYER_BIN, "--data-dir", (dir / "data").string(), "--preview", "render", "--frames", "2"}, env);
    ExpectOneClearLine(run, "no OpenGL 3.3 core or OpenGL ES 3.0 context");
}

// In this process: a window, a renderer and a scene the test builds.
class InProcessWindowTest : public WindowTest {
  protected:
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Window> window;

    // The skip in the base SetUp returns only from that function, so it is asked for again here.
    // The display variables must be set before the window is opened, and the static settings are
    // reset so that an earlier test's values do not show in the pixels.
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        setenv("DISPLAY", XServer::Get().display().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        RenderSettings::Reset();
        QualitySettings::SetQualityLevel(2);
        scene = std::make_unique<Scene>();
        engine = std::make_unique<Engine>(*scene);
        renderer = std::make_unique<Renderer>();
        renderer->Attach(*engine);
        std::string error;
        window = Window::Open(Window::Options{}, &error);
        ASSERT_TRUE(window) << error;
        window->Connect(*renderer);
    }
    // Takes things down in reverse order of SetUp, so the engine is gone before the scene it was
    // built on. After a skip the pointers are null and resetting them does nothing. The base runs
    // last because it deletes the picture folder.
    void TearDown() override {
        window.reset();
        renderer.reset();
        engine.reset();
        scene.reset();
        QualitySettings::SetQualityLevel(2);
        RenderSettings::Reset();
        WindowTest::TearDown();
    }
    // Asks for the capture first, then runs the single frame that fulfils it, so scene changes
    // made before the call are in the picture. A function returning a value cannot use ASSERT, so
    // a failed read is only reported; callers that index pixels check the size themselves.
    Image Frame(const std::string& name) {
        const std::string path = (dir / name).string();
        renderer->CaptureAfterFrames(1, path);
        engine->Run(*window, 1);
        Image img;
        EXPECT_TRUE(ReadPng(path, img));
        return img;
    }
};

TEST_F(InProcessWindowTest, InterfacePostEffectAndQualityShowInThePixels) {
    BuildTestScene(*scene);
    DrawList2D ui;
    const uint32_t magenta = 0xFFFF00FFu; // r = 255, g = 0, b = 255
    // A square from (20, 40) to (120, 140), made of two triangles that share the diagonal from
    // corner 0 to corner 2.
    ui.vertices = {{20, 40, 0, 0, magenta}, {120, 40, 1, 0, magenta}, {120, 140, 1, 1, magenta}, {20, 140, 0, 1, magenta}};
    ui.indices = {0, 1, 2, 0, 2, 3};
    ui.commands = {DrawCmd2D{0, 0, 6}};
    // The renderer is handed a pointer to the local list, so ui has to stay alive while frames are
    // drawn.
    renderer->SetUiSource([&] { return &ui; });

    Image withPost = Frame("post.png");
    ASSERT_EQ(withPost.width, 1280);
    // Stays 10 pixels inside the square on each side, so edge pixels do not count. With y pointing
    // up the square would lie at y 580 to 680 and miss this block.
    const Rgb box = Mean(withPost, 30, 50, 80, 80);
    EXPECT_NEAR(box.r, 255, 1);
    EXPECT_NEAR(box.g, 0, 1);
    EXPECT_NEAR(box.b, 255, 1) << "the interface quad sits at its pixels, y down";
    EXPECT_GT(renderer->stats().drawCalls, 0);
    EXPECT_EQ(renderer->stats().uiDrawCalls, 1);

    scene->Find("Main Camera")->GetComponent<PostProcessing>()->SetEnabled(false);
    Image plain = Frame("plain.png");
    const Rgb cornerPost = Mean(withPost, 1240, 690, 30, 20), cornerPlain = Mean(plain, 1240, 690, 30, 20);
    EXPECT_LT(cornerPost.g + 20, cornerPlain.g) << "the vignette darkens the corners";

    // The post effect is still off from the step before, which is why the low picture is compared
    // with plain and not with withPost.
    QualitySettings::SetQualityLevel(0);
    Image low = Frame("low.png");
    const Rgb lowCorner = Mean(low, 1240, 690, 30, 20);
    EXPECT_NEAR(lowCorner.g, cornerPlain.g, 25) << "a smaller scene picture still fills the window";
    const Rgb lowCube = Mean(low, 610, 350, 30, 20);
    EXPECT_GT(lowCube.r, lowCube.g + 90);

    renderer->TakeScreenshot(); // F12
    renderer->screenshotFolder = dir.string();
    renderer->TakeScreenshot();
    engine->Run(*window, 1);
    // Two requests before one frame are expected to leave one file. The folder also holds
    // post.png, plain.png and low.png, so only names that begin with the prefix are counted.
    int found = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("screenshot_", 0) == 0) ++found;
    EXPECT_EQ(found, 1);
}

// A font atlas keeps one alpha byte a pixel: drawn, it matches the same picture kept as white
// RGBA, and a full-colour picture drawn after it in the same list keeps its colours.
TEST_F(InProcessWindowTest, AOneChannelPictureDrawsAsWhiteWithThatAlpha) {
    BuildTestScene(*scene);
    Image alpha, white, red;
    alpha.width = alpha.height = white.width = white.height = red.width = red.height = 16;
    alpha.channels = 1;
    // Pixel i has alpha i, so the 16 by 16 picture holds each of the 256 alpha values once, in
    // rows of 16.
    for (int i = 0; i < 256; ++i) {
        const auto a = static_cast<uint8_t>(i);
        alpha.rgba.push_back(a);
        white.rgba.insert(white.rgba.end(), {255, 255, 255, a});
        red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    }
    const uint32_t redId = ImageRegistry::Add(red), alphaId = ImageRegistry::Add(alpha),
                   whiteId = ImageRegistry::Add(white);
    DrawList2D ui;
    // Lays three squares of 128 pixels side by side at x 40, 240 and 440. The picture under test
    // sits between two red ones, so the list switches from four channels to one and back again. It
    // is called once per picture, hence the Clear.
    auto quads = [&](uint32_t middle) {
        ui.Clear();
        const uint32_t ids[] = {redId, middle, redId};
        for (uint32_t k = 0; k < 3; ++k) {
            const float x = 40.0f + 200.0f * static_cast<float>(k), y = 60.0f, side = 128.0f;
            // Indices count from the start of the whole vertex list. For the second square first
            // is 4 and at is 6, giving 4, 5, 6, 4, 6, 7.
            const auto first = static_cast<uint32_t>(ui.vertices.size());
            ui.vertices.insert(ui.vertices.end(), {{x, y, 0, 0, 0xFFFFFFFFu}, {x + side, y, 1, 0, 0xFFFFFFFFu},
                                                   {x + side, y + side, 1, 1, 0xFFFFFFFFu}, {x, y + side, 0, 1, 0xFFFFFFFFu}});
            const auto at = static_cast<uint32_t>(ui.indices.size());
            ui.indices.insert(ui.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            ui.commands.push_back(DrawCmd2D{ids[k], at, 6});
        }
    };
    renderer->SetUiSource([&] { return &ui; });
    quads(alphaId);
    const Image one = Frame("one channel.png");
    quads(whiteId);
    const Image four = Frame("four channels.png");
    ASSERT_EQ(one.rgba.size(), four.rgba.size());
    // Covers exactly the middle square, x 240 to 367 and y 60 to 187, and keeps the largest
    // difference in any colour channel.
    int worst = 0;
    for (int y = 60; y < 188; ++y)
        for (int x = 240; x < 368; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t p = (static_cast<size_t>(y) * one.width + x) * 4 + c;
                worst = std::max(worst, std::abs(int(one.rgba[p]) - int(four.rgba[p])));
            }
    EXPECT_LE(worst, 1) << "the one-channel picture drawn as its white RGBA twin";
    // Each source pixel covers 8 by 8 on screen, so the last row is y 180 to 187. The block begins
    // 70 pixels into the square, in column 8, where alpha is 15 * 16 + 8 = 248.
    const Rgb opaque = Mean(one, 310, 182, 40, 4); // its last row: alpha 248 to 255
    EXPECT_GT(std::min({opaque.r, opaque.g, opaque.b}), 235) << "white where its alpha is full";
    for (const Image* img : {&one, &four})
        for (int k : {0, 2}) {
            const Rgb box = Mean(*img, 50 + 200 * k, 70, 100, 100);
            EXPECT_NEAR(box.r, 255, 2);
            EXPECT_NEAR(box.g, 0, 2) << "quad " << k << ": a colour picture after a one-channel one";
        }
}

TEST_F(InProcessWindowTest, MeshBeyondSixteenBitIndicesDrawsWhole) {
    GameObject* cam = scene->CreateObject("cam");
    cam->transform.SetLocalPosition(vec3(0, 0, -40));
    cam->AddComponent<Camera>();
    GameObject* sun = scene->CreateObject("sun");
    sun->transform.SetLocalEulerAngles(vec3(0, 0, 0)); // shining along +z, onto the wall
    sun->AddComponent<Light>();
    // A wall of 60×50 unit cubes with all 24 vertices each: 72,000 vertices.
    GameObject* wall = scene->CreateObject("wall");
    auto cube = Mesh::Cube(1.0f, vec4(0.1f, 0.2f, 0.9f, 1));
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 50; ++y) {
            GameObject* v = scene->CreateObject("voxel", &wall->transform);
            v->transform.SetLocalPosition(vec3(x - 29.5f, y - 24.5f, 0));
            v->AddComponent<MeshFilter>()->mesh = cube;
        }
    auto* combiner = wall->AddComponent<MeshCombiner>();
    // Cubes in the wall touch, and dropping their hidden faces would lower the vertex count this
    // test needs above the 65,536 that 16-bit indices can reach.
    combiner->dropHiddenVoxelFaces = false;
    combiner->material = Material::Create("wall", vec4(1), false);
    std::shared_ptr<Mesh> mesh = combiner->CombineMeshes();
    ASSERT_EQ(ChooseIndexWidth(mesh->vertexCount()), IndexWidth::U32);
    // With the single cubes hidden, only the combined mesh can fill the view; left active, they
    // would cover any part it failed to draw.
    for (auto& v : wall->children()) v->SetActive(false);

    Image img = Frame("wall.png");
    // The wall covers the view; every sampled block must be its unlit colour.
    for (int y = 60; y < 700; y += 160)
        for (int x = 200; x < 1080; x += 210) { // the wall spans x 170..1110
            // Twenty blocks, five across and four down. The expected values are the cube's colour
            // in bytes: 0.9 * 255 is about 230 and 0.1 * 255 about 26.
            const Rgb c = Mean(img, x, y, 20, 20);
            EXPECT_NEAR(c.b, 230, 6) << "at " << x << ", " << y;
            EXPECT_NEAR(c.r, 26, 6) << "at " << x << ", " << y;
        }
}

} // namespace

// The shipped arena built twice from one seed: as whole merged levels, and cut into columns
// with faces of one colour joined and faces turned away left out. The pictures match from the
// ground, from the ring and from above, and far fewer triangles are sent.
TEST_F(InProcessWindowTest, TheArenaLooksTheSameCutIntoChunksWithJoinedFaces) {
    ASSERT_TRUE(game::RegisterMapModels(game::DefaultMapModelList()));
    GameObject* sun = scene->CreateObject("Sun");
    sun->transform.SetLocalEulerAngles(vec3(50, -30, 0));
    sun->AddComponent<Light>()->type = LightType::Directional;
    GameObject* cam = scene->CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    struct View {
        const char* name;
        vec3 eye, target;
    };
    const View views[] = {
        {"standing in the middle", {0, 1.6f, -25}, {0, 4, 20}},
        {"by the ring, looking along it", {30, 1.6f, 10}, {-10, 2, 30}},
        {"from above", {0, 14, -38}, {0, 0, 0}},
    };
    // Builds the arena one way, photographs it and removes it again. The same seed is set before
    // each build, so cutIntoChunks is the only intended difference between the two runs.
    auto build = [&](bool cut) {
        Random::Seed(5);
        // Created inactive so that the data and the cut setting are in place before Start runs in
        // the first frame.
        auto* map = scene->CreateInactive("Map")->AddComponent<AutoCreateMap>();
        EXPECT_TRUE(map->LoadSceneData(AutoCreateMap::DefaultDataPath()));
        map->cutIntoChunks = cut;
        map->gameObject()->SetActive(true);
        engine->RunFrame(0.02); // Start builds the arena
        std::vector<std::pair<Image, int64_t>> shots;
        // Wide and tall: what is left out follows the window's shape.
        for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{600, 720}}) {
            WindowSettings size;
            size.width = width;
            size.height = height;
            window->Apply(size);
            engine->Run(*window, 2);
            for (const View& v : views) {
                cam->transform.SetLocalPosition(v.eye);
                cam->transform.LookAt(v.target);
                Image img = Frame(fmt::format("{} {}x{}{}", v.name, width, height, cut ? " cut.png" : " whole.png"));
                EXPECT_EQ(img.width, width);
                // The triangle count has to be read right after its picture, before another frame
                // replaces it.
                shots.emplace_back(std::move(img), renderer->stats().triangles);
            }
        }
        // The first arena must be gone before the second is built, or both would be in the later
        // pictures.
        scene->Destroy(map->gameObject());
        scene->EndFrame();
        return shots;
    };
    const auto whole = build(false), cut = build(true);
    ASSERT_EQ(whole.size(), cut.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        // Three views at two sizes give six shots: indices 0 to 2 are the wide ones and 3 to 5 the
        // tall ones.
        SCOPED_TRACE(views[i % std::size(views)].name + std::string(i < std::size(views) ? ", wide" : ", tall"));
        const Image &a = whole[i].first, &b = cut[i].first;
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        // Counts pixels, not channels: the break leaves after the first channel that is off by
        // more than 24. The limit is one pixel in 2000, so fewer than 460 at 1280x720 and fewer
        // than 216 at 600x720.
        size_t differ = 0;
        for (size_t p = 0; p < a.rgba.size(); p += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.rgba[p + c]) - int(b.rgba[p + c])) > 24) {
                    ++differ;
                    break;
                }
        // Joined faces meet their neighbours' corners mid-edge; a rare pixel on such a seam may differ.
        EXPECT_LT(differ, a.rgba.size() / 4 / 2000) << differ << " pixels differ";
        // The cut arena must send less than half the triangles of the whole one, in every view.
        EXPECT_LT(cut[i].second * 2, whole[i].second) << "triangles sent: " << cut[i].second << " against "
                                                      << whole[i].second;
    }
    Resources::ClearAll();
}
