def main():
    s = ''
    for i in range(1, 2000001):
        s = s + chr(65 + i % 26)
    n = 0
    for i in range(0, len(s)):
        if s[i] == 'A':
            n += 1
    print(len(s), n)


main()
