def main():
    n = 5000000
    flags = [False] * (n + 1)
    count = 0
    for i in range(2, n + 1):
        if not flags[i]:
            count += 1
            j = i + i
            while j <= n:
                flags[j] = True
                j += i
    print(count)


main()
