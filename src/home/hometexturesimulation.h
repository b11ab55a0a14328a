// The create panel's moving blobs: each frame they drift, bounce off the page's edges, flee the
// pointer, are kept from resting and slow down; the left button grabs the nearest one and drags
// it. Positions are in the panel's logical pixels from its top-left corner (Qt's y already
// points down, so nothing here flips it). Deterministic for a given seed.
#pragma once

#include <QRandomGenerator>

#include <vector>

namespace HomeTexture {

inline constexpr int slotCount = 20;     // blobs made; those past shapeCount never move or show
inline constexpr int shapeCount = 14;    // blobs that move and show
inline constexpr double shapeSize = 100; // blob radius
inline constexpr double moveSpeed = 2.05;
inline constexpr double bounce = 0.95;
inline constexpr double mouseRadius = 325; // reach of the pointer's push
inline constexpr double pushStrength = 3;
inline constexpr double keepAliveSpeed = 5; // below it on both axes a blob gets a random kick
inline constexpr double keepAliveKick = 10; // the kick's full range, centred on 0
inline constexpr double damping = 0.988;
inline constexpr double grabReach = 3 * shapeSize;
inline constexpr double initialSpeedRange = 200;
// Every frame advances by the same step, whatever time really passed.
inline constexpr double frameStep = 1.0 / 60;
// Where the pointer is while it is away.
inline constexpr double pointerAway = -9999;

} // namespace HomeTexture

struct HomeTextureBlob
{
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;

    bool operator==(const HomeTextureBlob &) const = default;
};

class HomeTextureSimulation
{
public:
    explicit HomeTextureSimulation(quint32 seed);

    // The page's size (each side at least 1). The first call makes the blobs at random places
    // and speeds; later ones leave them where they are.
    void resize(double width, double height);
    double width() const { return m_width; }
    double height() const { return m_height; }

    // The pointer moved to (x, y); a press (down after up) grabs the nearest of the moving blobs
    // within the grab reach, lower index first on a tie. While the button is down the grabbed
    // blob sits at the pointer, still; a release lets it go.
    void setPointer(double x, double y, bool down);
    // The pointer left: nothing pushes and nothing is held.
    void clearPointer();
    // Where the blobs last saw the pointer (HomeTexture::pointerAway on both axes while away).
    double pointerX() const { return m_pointerX; }
    double pointerY() const { return m_pointerY; }
    // The grabbed blob's index, or -1.
    int grabbedIndex() const { return m_grabbed; }

    // One frame of HomeTexture::frameStep.
    void step();

    // Every slot, empty before the first resize.
    const std::vector<HomeTextureBlob> &blobs() const { return m_blobs; }
    // Puts a blob at a known place and speed (a fixture of the tests, or a restored picture).
    void placeBlob(int index, const HomeTextureBlob &blob);

private:
    double nextRandom() { return m_random.generateDouble(); }
    void grab();

    QRandomGenerator m_random;
    std::vector<HomeTextureBlob> m_blobs;
    double m_width = 1;
    double m_height = 1;
    double m_pointerX = HomeTexture::pointerAway;
    double m_pointerY = HomeTexture::pointerAway;
    bool m_isDown = false;
    int m_grabbed = -1;
};
