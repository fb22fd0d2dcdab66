#!/usr/bin/python3
"""The 90-sprite frame of frame_bench's BM_NinetySpriteFrame, written the usual pygame way.

90 sprites of 16 x 12 pixels in three colours on a 320 x 200 screen of 256 colours, each
stepping 2 pixels a frame in one of eight directions and wrapping at every edge: erased
(group.clear) and drawn again (group.draw). Then the checks of an Alien Invaders frame on
them: the status line rendered and drawn, the position and settings of 30 sprites read,
five "missiles" tested against those 30, the 30 counted, one hit test.

Prints the time a frame takes: the median of REPEATS runs of FRAMES frames. Needs
python3-pygame (FS_WITH_BENCH_TOOLS=1 tools/install-deps); no display is opened.
"""
import math
import os
import statistics
import sys
import time

os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")
import pygame  # noqa: E402

WIDTH, HEIGHT = 320, 200
STEPS = 40  # entries of a step table, as the kit keeps them


def step_table(direction, pixels):
    """The pixels of each of 40 steps, so that any run of them adds up to the rounded
    distance, as the kit makes its tables."""
    sine = math.sin(math.radians(direction))
    cosine = math.cos(math.radians(direction))
    table, prev_x, prev_y = [], 0, 0
    for i in range(1, STEPS + 1):
        x, y = round(i * pixels * sine), round(i * pixels * cosine)
        table.append((x - prev_x, prev_y - y))
        prev_x, prev_y = x, y
    return table


class Mover(pygame.sprite.Sprite):
    def __init__(self, image, col, row, direction, pixels):
        super().__init__()
        self.image = image
        self.rect = image.get_rect(topleft=(col, row))
        self.speed = 40
        self.direction = direction
        self.pixels = pixels
        self.char_no = 1
        self.edge = ""
        self.steps = step_table(direction, pixels)
        self.step = STEPS

    def update(self):
        self.step = self.step - 1 or STEPS
        dx, dy = self.steps[self.step - 1]
        x, y = self.rect.x + dx, self.rect.y + dy
        self.edge = ""
        if x < 0 or x > WIDTH - self.rect.width:
            x %= WIDTH - self.rect.width
            self.edge = "R" if dx > 0 else "L"
        if y < 0 or y > HEIGHT - self.rect.height:
            y %= HEIGHT - self.rect.height
            self.edge = "B" if dy > 0 else "T"
        self.rect.topleft = (x, y)


def main():
    frames = int(os.environ.get("FRAMES", 2000))
    repeats = int(os.environ.get("REPEATS", 7))
    pygame.font.init()
    screen = pygame.Surface((WIDTH, HEIGHT), 0, 8)
    background = pygame.Surface((WIDTH, HEIGHT), 0, 8)
    images = []
    for colour in (11, 12, 13):
        image = pygame.Surface((16, 12), 0, 8)
        image.fill(colour)
        images.append(image)
    sprites = [None]  # numbered from 1, as the kit's
    everyone = pygame.sprite.Group()
    for s in range(1, 91):
        sprite = Mover(images[s % 3], (s % 10) * 28, (s // 10) * 16, 45 * (s % 8), 2)
        sprites.append(sprite)
        everyone.add(sprite)
    aliens = pygame.sprite.Group(sprites[10:40])
    font = pygame.font.Font(None, 12)
    score = 0

    def frame():
        nonlocal score
        everyone.clear(screen, background)
        everyone.update()
        everyone.draw(screen)
        status = font.render(f"Level 1 Score {score} Missiles left 150", False, 15, 0)
        screen.blit(status, (0, 0))
        low = 0
        for s in range(10, 40):
            sprite = sprites[s]
            col, row = sprite.rect.x, sprite.rect.y
            speed, direction, char_no = sprite.speed, sprite.direction, sprite.char_no
            edge, pixels = sprite.edge, sprite.pixels
            low += row >= 180
        for m in range(40, 45):
            missile = sprites[m]
            if missile.alive() and pygame.sprite.spritecollideany(missile, aliens):
                score = (score + 10) % 10000
        count = len(aliens)
        hit = sprites[1].rect.colliderect(sprites[4].rect)
        return low + count + hit

    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        for _ in range(frames):
            frame()
        times.append((time.perf_counter() - start) / frames)
    median = statistics.median(times)
    print(f"pygame {pygame.version.ver}: {median * 1e9:.0f} ns a frame "
          f"(median of {repeats} runs of {frames} frames)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
