"""find_card.py SHOT.png CARD.png [ROWS]: finds CARD, pixel for pixel, in the screenshot SHOT.

With ROWS, only the card's last ROWS rows need to be in view (a preview scrolled to its end).
Prints where the card's first compared row lies; fails when it is not found whole.
"""
import subprocess
import sys


def rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    width, height = map(int, size.split())
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return width, height, data


def main():
    shot_w, shot_h, shot = rgb(sys.argv[1])
    card_w, card_h, card = rgb(sys.argv[2])
    first = card_h - int(sys.argv[3]) if len(sys.argv) > 3 else 0
    row = lambda data, width, y, x=0, n=None: data[(y * width + x) * 3:(y * width + x + (n or width)) * 3]
    top_row = row(card, card_w, first)
    start = 0
    while (at := shot.find(top_row, start)) >= 0:
        start = at + 1
        if at % 3:
            continue
        x, y = (at // 3) % shot_w, (at // 3) // shot_w
        if x + card_w > shot_w or y + card_h - first > shot_h:
            continue
        if all(row(shot, shot_w, y + i, x, card_w) == row(card, card_w, first + i) for i in range(card_h - first)):
            print(f"card rows {first}..{card_h - 1} at {x},{y}")
            return 0
    print("card not found whole in the screenshot", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
