// Scene 15 — Closing two-texture picture and music fade-out: a small square close in front of
// the camera shows two pictures laid over each other with multitexturing, the second zoomed
// about the centre and slowly turning; over the last part of the scene the music fades to
// silence. When the scene ends the sequencer closes the window and the program ends. Without
// multitexturing the show ends here with a message, before the scene draws.
// Depends on engine/ (state, timeline, SceneKit), platform/ (GL entry-point lookup, message box
// and the application, the sound library's volume) and OpenGL 1.1 with ARB_multitexture.
#include "Scene15.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <GL/gl.h>
#include <GL/glext.h>

#include "DemoState.h"
#include "Forms.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "SoundLibrary.h"
#include "WindowSystem.h"
#include "Timeline.h"

using namespace platform;

std::function<void(int volume)> onMusicVolumeSent;

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene15); its fields are in Scene15.h
static Scene15State state;

void ResetScene15()
{
    state = Scene15State();
}
// The entry points glActiveTextureARB and glMultiTexCoord2fARB, fetched at run time. The GL
// header already declares functions by those names, hence the p.
static PFNGLACTIVETEXTUREARBPROC pglActiveTextureARB = nullptr;
static PFNGLMULTITEXCOORD2FARBPROC pglMultiTexCoord2fARB = nullptr;

static void LoadMultitextureEntryPoints();
static void SpinZoomSecondTexture();

void InitScene15()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    LoadMultitextureEntryPoints();
    // Without them the window is closed already: leave the flags down so the sequencer's
    // wait ends at once and nothing is drawn.
    if (!pglActiveTextureARB || !pglMultiTexCoord2fARB) return;

    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);

    sceneRunning = true;
    showScene15 = true;
}

void DrawScene15()
{
    SceneTimelineCount(state.timeline);

    // The fade runs from the frame the hold drops under 500 to the end, pan-out included:
    // one step down every second frame, held at 0, sent whether or not the music plays.
    if (state.timeline.holdFrames < 500) {
        state.fadeToggle = !state.fadeToggle;
        if (state.fadeToggle) {
            state.musicVolume -= 1;
            if (state.musicVolume < 0) state.musicVolume = 0;
            FSOUND_SetVolume(0, state.musicVolume);
            if (onMusicVolumeSent) onMusicVolumeSent(state.musicVolume);
        }
    }

    SceneTimelineEndTest(state.timeline);

    glPushMatrix();

    pglActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 28);

    pglActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 29);
    SpinZoomSecondTexture();  // unit 1 is active: unit 0 keeps the identity

    // Both units modulate: the picture is the product of the two textures and the white.
    struct Corner {
        float s, t;
        float x, y;
    };
    static const Corner corners[4] = {{0, 1, -1, 1}, {0, 0, -1, -1}, {1, 0, 1, -1}, {1, 1, 1, 1}};
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 1.0f, 0.0f);
    for (const Corner& c : corners) {
        pglMultiTexCoord2fARB(GL_TEXTURE0_ARB, c.s, c.t);
        pglMultiTexCoord2fARB(GL_TEXTURE1_ARB, c.s, c.t);
        glVertex3f(c.x, c.y, 10.0f);
    }
    glEnd();

    glPopMatrix();
}

Scene15State ReadScene15State()
{
    return state;
}

// ---- helpers

// True when name is one whole entry of the space-separated extension list (a plain substring
// search would also accept a longer name that merely starts with it).
static bool ExtensionListed(const char* list, const char* name)
{
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// The lookup alone is not enough: a driver may hand out an address for any name, supported or
// not. So the extension must be advertised, or the GL be 1.3 or later, where it is core.
static bool MultitextureSupported()
{
    if (ExtensionListed(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_ARB_multitexture"))
        return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 1 || (major == 1 && minor >= 3);
}

static void LoadMultitextureEntryPoints()
{
    pglActiveTextureARB = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(GetGLProcAddress("glActiveTextureARB"));
    pglMultiTexCoord2fARB = reinterpret_cast<PFNGLMULTITEXCOORD2FARBPROC>(GetGLProcAddress("glMultiTexCoord2fARB"));
    if (pglActiveTextureARB && pglMultiTexCoord2fARB && MultitextureSupported()) return;

    pglActiveTextureARB = nullptr;
    pglMultiTexCoord2fARB = nullptr;
    Application->MessageBoxA("Your version of OpenGL does not support multitexturing", "Error", MB_OK);
    // The demo window is the application's main form; closing it tears the show down.
    if (Application->MainForm) Application->MainForm->Close();
    Application->Terminate();
}

// Zooms and turns the second picture about the centre: after the first frame the zoom swings
// between -4 and -2, which with the half turn repeats the picture two to four times across the
// square. Unit 1's texture matrix keeps the value.
static void SpinZoomSecondTexture()
{
    SetTextureMatrix([] {
        glTranslatef(0.5f, 0.5f, 0.0f);
        glRotatef(state.secondTexAngle, 0.0f, 0.0f, 1.0f);
        glScalef(state.secondTexZoom, state.secondTexZoom, 0.0f);
        glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
        glTranslatef(-0.5f, -0.5f, 0.0f);
    });
    state.secondTexPhase = float(double(state.secondTexPhase) + 0.005);
    state.secondTexZoom = float(std::sin(2.0 * double(state.secondTexPhase)) - 3.0);
    state.secondTexAngle = float(45.0 * double(state.secondTexPhase));
}
