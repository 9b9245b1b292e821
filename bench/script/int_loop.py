def main():
    k = 0
    for i in range(1, 20000001):
        k = k + (i % 7) * 3 - (i & 15)
    print(k)


main()
