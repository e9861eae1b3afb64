/* The floor of the no-op workload: one listing of the current directory and one stat of
 * each of its entries, which is all the work an up-to-date check of every file needs.
 * Exits non-zero when the directory cannot be read. */
#include <dirent.h>
#include <sys/stat.h>

int main(void) {
    DIR* dir = opendir(".");
    if (!dir) return 1;
    struct dirent* entry;
    struct stat st;
    while ((entry = readdir(dir)))
        if (entry->d_name[0] != '.') stat(entry->d_name, &st);
    closedir(dir);
    return 0;
}
